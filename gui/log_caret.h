#ifndef QUARN_GUI_LOG_CARET_H
#define QUARN_GUI_LOG_CARET_H

#include <wx/textctrl.h>

// Keeps the log's caret at the start of the last lines written while the log
// has no focus, so that the key that takes the focus there (Shift+Tab from
// Create Net) brings a screen reader to the newest lines: it reads the line
// at the caret when the log gets the focus, and on from there when asked.
// GTK only; the caret of wxMSW's log stays where AppendText leaves it.
void CaretOnNewLines(wxTextCtrl* log);

#endif
