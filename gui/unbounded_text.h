#ifndef QUARN_GUI_UNBOUNDED_TEXT_H
#define QUARN_GUI_UNBOUNDED_TEXT_H

#include <wx/textctrl.h>

// Lets a single-line field hold text of any length. GTK's stock entry buffer
// silently cuts its text at 65 535 bytes even with no maximum length set; on
// other platforms SetMaxLength(0) alone lifts every limit, so this does nothing.
void LiftTextLimit(wxTextCtrl* field);

// SetMaxLength(0) for a multi-line control, where the port has a limit to
// lift; GTK's multi-line control has none, and asserts on the call.
void SetNoMaxLength(wxTextCtrl* text);

#endif
