#ifndef QUARN_GUI_UNBOUNDED_TEXT_H
#define QUARN_GUI_UNBOUNDED_TEXT_H

#include <wx/textctrl.h>

// SetMaxLength(0) for a multi-line control, where the port has a limit to
// lift; GTK's multi-line control has none, and asserts on the call.
void SetNoMaxLength(wxTextCtrl* text);

#endif
