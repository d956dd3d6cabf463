/*
 * On GTK, looks at each event ahead of GTK's own dispatch for as long as the object lives, then
 * passes it on, a delete event for the frame included.
 */
#include "close_ends_modal.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

// GTK's own event dispatch, in the type an event handler has.
void DispatchToGtk(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

}  // namespace

CloseEndsModal::CloseEndsModal(wxFrame* frame) : frame_(frame)
{
    // GDK holds a single event handler for the whole process, so two of these must not overlap:
    // whichever ends first would put back GTK's dispatch for both.
    gdk_event_handler_set(OnEvent, this, NULL);
}

CloseEndsModal::~CloseEndsModal()
{
    // Back to GTK's own dispatch.
    gdk_event_handler_set(DispatchToGtk, NULL, NULL);
}

void CloseEndsModal::OnEvent(GdkEvent* event, gpointer data)
{
    CloseEndsModal* self = static_cast<CloseEndsModal*>(data);
    GtkWidget* frame = self->frame_->GetHandle();
    if (event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(frame)) {
        GtkWidget* grab = gtk_grab_get_current();
        if (grab && gtk_widget_get_toplevel(grab) != frame && GTK_IS_WINDOW(gtk_widget_get_toplevel(grab))) {
            self->requested_ = true;
            gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(grab)));
        }
    }
    gtk_main_do_event(event);
}

#else

CloseEndsModal::CloseEndsModal(wxFrame* frame) : frame_(frame) {}
CloseEndsModal::~CloseEndsModal() {}

#endif
