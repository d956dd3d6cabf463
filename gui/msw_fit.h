#ifndef QUARN_GUI_MSW_FIT_H
#define QUARN_GUI_MSW_FIT_H

#include <wx/wx.h>

// What the Windows port needs so that the windows come out as laid out;
// elsewhere this does nothing.

// The layout is in pixels at 96 DPI. The program tells Windows it is DPI
// aware (its manifest), so Windows does not stretch it; at another DPI the
// fonts grow, and this scales the layout to match (layout_scale.h, the log
// as `scrolling`) and the tool bar's bitmap size, the images from 150 % at a
// whole multiple (layout_scale.h). A font in a bitmap face, which Windows
// does not scale (the log's and the grid's "Courier"), takes a scalable one
// of its kind ("Courier New"); at 96 DPI the fonts stay as they are.
void ScaleToDpi(wxTopLevelWindow* window, wxWindow* scrolling);

#endif
