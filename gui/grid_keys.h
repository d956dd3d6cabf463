#ifndef QUARN_GUI_GRID_KEYS_H
#define QUARN_GUI_GRID_KEYS_H

#include <wx/grid.h>

// Lets the keyboard leave the grid, the way GTK leaves widgets that use Tab
// themselves: Tab past the last cell and Shift+Tab before the first go to
// the next or previous control, and so do Ctrl+Tab and Ctrl+Shift+Tab from
// any cell, also while one is being edited (what was typed is kept). Within
// the grid Tab goes cell by cell, row after row. wxGrid on its own keeps
// every Tab inside.
void LeaveGridByKeyboard(wxGrid* grid);

#endif
