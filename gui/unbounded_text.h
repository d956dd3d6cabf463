#ifndef QUARN_GUI_UNBOUNDED_TEXT_H
#define QUARN_GUI_UNBOUNDED_TEXT_H

#include <wx/textctrl.h>

// Lets a single-line field hold text of any length. GTK's stock entry buffer
// silently cuts its text at 65 535 bytes even with no maximum length set; on
// other platforms SetMaxLength(0) alone lifts every limit, so this does nothing.
void LiftTextLimit(wxTextCtrl* field);

#endif
