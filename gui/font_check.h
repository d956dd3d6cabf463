#ifndef QUARN_GUI_FONT_CHECK_H
#define QUARN_GUI_FONT_CHECK_H

// Says on standard error, in one line, when the system offers no font at
// all (fontconfig finds none): no text can be shown then, and GTK sizes its
// bars from empty font metrics. Returns whether a font was found. GTK only;
// elsewhere it does nothing and returns true.
bool WarnWhenNoFont();

#endif
