#include "close_ends_modal.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif
#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif

namespace {

// The innermost box-running frame's guard; each guard knows the one it hides.
CloseEndsModal* g_innermost = nullptr;

#ifdef __WXGTK__
// GTK's own event dispatch, in the type an event handler has.
void DispatchToGtk(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}
#endif

}  // namespace

CloseEndsModal::CloseEndsModal(wxFrame* frame) : frame_(frame), outer_(g_innermost)
{
    g_innermost = this;
    Register();
#ifdef __WXGTK__
    gdk_event_handler_set(OnEvent, this, NULL);
#endif
}

CloseEndsModal::~CloseEndsModal()
{
    g_innermost = outer_;
#ifdef __WXGTK__
    if (outer_)
        gdk_event_handler_set(OnEvent, outer_, NULL);
    else
        gdk_event_handler_set(DispatchToGtk, NULL, NULL);
#endif
}

bool CloseEndsModal::Defer(wxWindow* frame)
{
    for (CloseEndsModal* guard = g_innermost; guard; guard = guard->outer_) {
        if (guard->frame_ == frame) {
            guard->requested_ = true;
            guard->EndBox();
            return true;
        }
    }
    return false;
}

int CloseEndsModal::Enter(wxDialog* dialog)
{
    if (dialog->GetParent() == frame_)
        box_ = dialog;
    return wxID_NONE;
}

void CloseEndsModal::Exit(wxDialog* dialog)
{
    if (dialog == box_)
        box_ = nullptr;
}

#ifdef __WXGTK__

// The box is a GtkDialog run by gtk_dialog_run; a response ends its loop.
// Before the box exists there is nothing to end, and the close waits for it
// to be dismissed.
void CloseEndsModal::EndBox()
{
    GtkWidget* box = box_ ? box_->GetHandle() : nullptr;
    if (box && GTK_IS_DIALOG(box))
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
}

// Only the frame's own close request is taken, nothing else is touched: a
// menu that still holds the grab is GTK's to end.
void CloseEndsModal::OnEvent(GdkEvent* event, gpointer data)
{
    CloseEndsModal* self = static_cast<CloseEndsModal*>(data);
    if (event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(self->frame_->GetHandle())) {
        Defer(self->frame_);
        return;
    }
    gtk_main_do_event(event);
}

#elif defined(__WXMSW__)

// MessageBox and the task dialog alike are owned by the frame, and close on
// WM_CLOSE as on their close box.
void CloseEndsModal::EndBox()
{
    HWND box = ::GetWindow(static_cast<HWND>(frame_->GetHWND()), GW_ENABLEDPOPUP);
    if (box)
        ::PostMessage(box, WM_CLOSE, 0, 0);
}

#else

void CloseEndsModal::EndBox()
{
}

#endif
