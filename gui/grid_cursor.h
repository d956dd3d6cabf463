#ifndef QUARN_GUI_GRID_CURSOR_H
#define QUARN_GUI_GRID_CURSOR_H

#include <wx/grid.h>

// wxGrid keeps its cell cursor undrawn when the focus comes by the keyboard
// until a key moves it, although the cursor (and what a screen reader is
// told) is on a cell; this draws it as soon as the grid takes the focus.
void ShowCursorOnFocus(wxGrid* grid);

#endif
