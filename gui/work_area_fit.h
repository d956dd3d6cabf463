#ifndef QUARN_GUI_WORK_AREA_FIT_H
#define QUARN_GUI_WORK_AREA_FIT_H

#include <wx/wx.h>

// A window scaled for larger text can be taller than a laptop's screen.

// Where the window's outer size is taller than the work area of its screen,
// the control that scrolls (`yielding`: the log, the grid) gives up the
// difference, down to a few lines of its own; the window shrinks with it.
// Call it once the outer size is known (the decoration included); returns
// whether the window shrank.
bool FitToWorkArea(wxTopLevelWindow* window, wxWindow* yielding);

// `position` moved, as little as it takes, so that a window of `size` lies
// within the work area `area`, its top-left corner (the title bar) first.
wxPoint WithinArea(const wxPoint& position, const wxSize& size, const wxRect& area);

#endif
