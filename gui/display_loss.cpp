#include "display_loss.h"

#ifdef __WXGTK__

#include <cstdio>
#include <unistd.h>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace {

#ifdef GDK_WINDOWING_X11
// Xlib's rule: the handler must not return. _exit, because nothing can be
// shown or saved any more, and exit handlers would talk to the dead server.
int OnDisplayLost(Display* display)
{
    std::fprintf(stderr, "quarn: lost the connection to the X display %s; ending\n", DisplayString(display));
    std::fflush(stderr);
    _exit(1);
}
#endif

}  // namespace

void SayWhenTheDisplayGoes()
{
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        XSetIOErrorHandler(OnDisplayLost);
#endif
}

#else

void SayWhenTheDisplayGoes()
{
}

#endif
