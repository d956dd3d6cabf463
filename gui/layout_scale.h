#ifndef QUARN_GUI_LAYOUT_SCALE_H
#define QUARN_GUI_LAYOUT_SCALE_H

#include <wx/wx.h>

// The windows are laid out in pixels for text at 96 dpi. Where the text is
// larger (a higher text resolution on GTK, a higher screen DPI on Windows),
// the whole layout scales with it, the same way on both ports.

// A length of the layout at the given scale.
int Scaled(int pixels, double scale);

// Scales every position and size set in pixels: the window's children and a
// panel's, a grid's rows, columns and labels, and the window's outer size;
// the bars are the frame's to place, the centring the caller's. The
// control that scrolls (the log), the lowest of its window, grows half as
// much in height, and the window with it: the main window grows less than
// the text, and at 120 dpi stays within a 1366 x 768 screen's work area.
void ScaleLayout(wxTopLevelWindow* window, double scale, wxWindow* scrolling);

// The whole multiple the tool images are drawn at: from 1.5 times the
// nearest, so that they keep their proportion to the text; below, as they are.
int ToolImageMultiple(double scale);

// Each tool's image `times` as large, each pixel a block, as the icons are.
void ScaleToolImages(wxToolBar* toolbar, int times);

#endif
