#ifndef QUARN_GUI_FIRST_PLACEMENT_H
#define QUARN_GUI_FIRST_PLACEMENT_H

#include <wx/wx.h>

// A window's first placement under a real window manager on GTK; elsewhere
// each of these does nothing.

// Keeps a fixed-size window at the outer size and centred place it was given
// once the window manager reports its decoration, which wxGTK learns only
// after mapping; where the decoration is thicker than that size allows for
// the controls, the outer size grows by exactly the difference, and where
// the window is then taller than the work area `yielding` gives up height
// (work_area_fit.h). Call it with every control in place.
void KeepOuterGeometry(wxTopLevelWindow* window, wxWindow* yielding);

// Whether a window's first placement is over: the window manager's extents
// came and were acted on, or there is nothing of the kind to wait for.
bool IsPlaced(wxTopLevelWindow* window);

// After a placed window's layout changed: the outer size that holds the
// controls with the decoration the window manager told, within the work
// area, the window's centre kept where it was unless that would put it
// outside. Elsewhere only the fit and the centre.
void PlaceAgain(wxTopLevelWindow* window, wxWindow* yielding, const wxPoint& centre);

#endif
