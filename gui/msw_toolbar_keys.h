#ifndef QUARN_GUI_MSW_TOOLBAR_KEYS_H
#define QUARN_GUI_MSW_TOOLBAR_KEYS_H

#include <wx/wx.h>

// What ToolsInTabOrder (gtk_a11y.h) does for GTK, for Windows, where a tool
// bar takes no focus and Tab goes round the panel's controls only: the tool
// bar becomes one stop in the Tab order, after the panel's last control and
// before its first. Tab enters it at its first tool (Shift+Tab at its last),
// the arrow keys, Home and End move between the tools, Space or Enter
// presses one, Tab and Shift+Tab leave. The current tool is the tool bar's
// hot item, as the mouse would make it. Elsewhere this does nothing.
void ToolBarInTabOrder(wxToolBar* toolbar, wxWindow* panel);

#endif
