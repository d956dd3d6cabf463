#ifndef QUARN_GUI_TEXT_FIT_H
#define QUARN_GUI_TEXT_FIT_H

#include <wx/wx.h>

// Sizes that hold the controls' text in the GTK theme and font the program
// finds; elsewhere each of these gives the designed size or does nothing.

// Scales the layout by the text resolution over 96 dpi (Xft.dpi, from the
// desktop's settings as they are now; GDK_DPI_SCALE counts), the way the
// Windows port scales it by the screen's DPI (layout_scale.h, the log as
// `scrolling`), the tool bar's height included; from a scale of 1.5 the tool
// images are drawn at whole multiples, pixel by pixel as the icons are. Call
// it with the controls at their designed sizes (live_layout.h does).
void FitToTextResolution(wxTopLevelWindow* window, wxWindow* scrolling);

// GTK's default theme pads a tool bar of 16-pixel tools to 42 pixels; this
// brings the bar back to its least height, the one it was created with or
// its scaled one; called again, it takes the bar's new least height.
void FitToolBarToTheme(wxToolBar* toolbar);

// wxGTK refits a static text to its label, measured in the default font,
// when its font is set; the panel's labels get back the sizes they were
// created with.
void KeepLabelSizes(wxWindow* panel);

// Lets every label and button among the window's children grow to what its
// text needs in the font it has: a larger desktop font (Cantarell 11, say)
// would otherwise cut descenders and letters. A control grows where it
// stands, or, where that would cover a neighbour below or to its right, up
// and to the left from its far edges. Sizes that already hold the text stay
// as they are.
void FitToText(wxWindow* parent);

// The width a button designed `width` pixels wide is built with: `gtkWidth`
// on GTK, whose theme draws a short text such as "Viz 2D" over the borders
// of a button as narrow as the design's, and `width` elsewhere.
int ButtonWidthForTheme(int width, int gtkWidth);

#endif
