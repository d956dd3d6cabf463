#ifndef QUARN_GUI_MENU_GRAB_H
#define QUARN_GUI_MENU_GRAB_H

#include <wx/menu.h>

// A menu opened from the keyboard while another program holds the pointer
// (a window manager still busy with a click) cannot take its grab. GTK then
// leaves its own grab on the menu it never showed, and every key, click and
// close request goes to that invisible menu until the program is killed.
// This ends such a grab as soon as it is taken: the menu does not open, as
// GTK means it not to when its grab fails, and the next key opens it. GTK only.
void KeepMenusAnswering(wxMenuBar* bar);

#endif
