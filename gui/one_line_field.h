#ifndef QUARN_GUI_ONE_LINE_FIELD_H
#define QUARN_GUI_ONE_LINE_FIELD_H

#include <wx/textctrl.h>

// The longest text a parameter field takes, in characters: far beyond any
// number, and short enough that the entry lays its text out again at every
// key in no time (a mebibyte took seconds a key).
constexpr unsigned kOneLineFieldMaxLength = 4096;

// A single-line field that holds one line of at most kOneLineFieldMaxLength
// characters, by one rule on every port:
// - a text pasted (or, on GTK, dropped or put) into it is cut at its first
//   line break (CR, LF or CR LF), the rest dropped: what a Windows
//   single-line edit does with a pasted text, and what GTK's entry does when
//   told to truncate multi-line text;
// - text past the length is refused as the Windows edit's limit refuses it:
//   what fits goes in, the rest is dropped, and GTK rings the error bell as
//   its entry does at its own limit.
void MakeOneLineField(wxTextCtrl* field);

#endif
