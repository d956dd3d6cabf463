/*
 * Asks GDK to try X11 first, then whatever else it has.
 */
#include "display_backend.h"

#ifdef __WXGTK__

#include <gdk/gdk.h>

void PreferX11Backend()
{
    gdk_set_allowed_backends("x11,*");
}

#else

void PreferX11Backend()
{
}

#endif
