#ifndef QUARN_GUI_FONT_CHECK_H
#define QUARN_GUI_FONT_CHECK_H

// Where fontconfig finds no font (a configuration naming no font folder),
// takes the fonts in /usr/share/fonts and says so in one line on standard
// error; with no font at all GTK sizes its bars from empty metrics and the
// main window comes out tens of thousands of pixels tall, off the screen.
// Says so too when that folder has none either. Call it before any window
// is built. Returns whether a font is there; GTK only, elsewhere true.
bool WarnWhenNoFont();

#endif
