#ifndef QUARN_GUI_DISPLAY_BACKEND_H
#define QUARN_GUI_DISPLAY_BACKEND_H

// Placing and centring a window need X11 (first_placement.h); under a
// Wayland session GTK then takes it through Xwayland where there is one,
// and Wayland itself otherwise. GDK_BACKEND, where set, still decides.
// Call it before the toolkit opens its display; elsewhere it does nothing.
void PreferX11Backend();

#endif
