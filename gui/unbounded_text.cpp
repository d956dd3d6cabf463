/*
 * Lifts a text control's length limit; on GTK it does nothing.
 */
#include "unbounded_text.h"

#ifdef __WXGTK__

void SetNoMaxLength(wxTextCtrl*)
{
}

#else

void SetNoMaxLength(wxTextCtrl* text)
{
    text->SetMaxLength(0);
}

#endif
