#ifndef QUARN_GUI_GTK_A11Y_H
#define QUARN_GUI_GTK_A11Y_H

#include <wx/wx.h>
#include <wx/grid.h>

// Names and relations for screen readers where wxGTK gives no way to set
// them (it has no wxAccessible), and the tool bar's place in the keyboard
// order. Names go on the native widgets' ATK objects only: nothing on screen
// changes, no tooltip, no help text. Elsewhere each of these does nothing.

// The name a screen reader says for the control.
void SetAccessibleName(wxWindow* window, const wxString& name);

// Pairs a label with the control it names, and with nothing else: wxGTK
// pairs a label with the next control in the tab order, whatever that is.
// The control is named after the label's text; a single-line field keeps
// its caret at the end while it has no focus, so that a reader says its
// name when Tab brings the focus (see gtk_a11y.cpp).
void LabelControl(wxStaticText* label, wxWindow* control);

// Names the tool bar's tools, in their order on the bar.
void NameTools(wxToolBar* toolbar, const wxArrayString& names);

// Puts the tools into the keyboard's Tab order, the GTK way: Tab enters the
// tool bar at its first tool (Shift+Tab at its last), the arrow keys move
// between tools, Space or Enter presses one, Tab leaves.
void ToolsInTabOrder(wxToolBar* toolbar);

// Names the grid and its parts; the cell area and the cell editor carry
// the current cell ("Row 3, column A") so that a reader says which cell
// has the cursor or is being edited. The cell area is a table cell whose
// description is the current cell's value.
void NameGrid(wxGrid* grid, const wxString& name);

#endif
