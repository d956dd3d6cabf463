#include "first_placement.h"

#include <wx/display.h>

#include "work_area_fit.h"

#ifdef __WXGTK__

#include <cstdlib>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
// clang-format off
    #include <gdk/gdkx.h>
// clang-format on
#endif

namespace {

// Set on a window's widget while its first placement is still to come.
const char kPlacementPending[] = "quarn-placement-pending";

// The client area the controls need: from its top-left corner to the far
// edges of the controls, a panel counted by the controls it holds. The bars
// of a frame lie outside wxGTK's client area.
wxSize ContentNeed(wxTopLevelWindow* window)
{
    wxFrame* frame = dynamic_cast<wxFrame*>(window);
    wxSize need;
    auto include = [&need](const wxRect& r) { need.IncTo(wxSize(r.GetRight() + 1, r.GetBottom() + 1)); };
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || (frame && (child == frame->GetToolBar() || child == frame->GetStatusBar())))
            continue;
        if (child->IsKindOf(wxCLASSINFO(wxPanel)) && !child->GetChildren().empty()) {
            for (wxWindow* control : child->GetChildren())
                include(wxRect(child->GetPosition() + control->GetPosition(), control->GetSize()));
        } else {
            include(child->GetRect());
        }
    }
    return need;
}

// Where there is no window manager's frame to learn about (Wayland, whose
// compositors let the client draw its decoration), the client area's
// allocation shows what the decoration took: the window's content asks for
// as much more as its controls lack, and a window the user cannot resize
// takes the size its content asks for.
void OnClientAllocation(GtkWidget*, GdkRectangle* allocation, gpointer data)
{
    wxTopLevelWindow* window = static_cast<wxTopLevelWindow*>(data);
    if (allocation->width <= 1 || allocation->height <= 1)
        return;
    wxSize lack = ContentNeed(window) - wxSize(allocation->width, allocation->height);
    lack.IncTo(wxSize(0, 0));
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window->GetHandle()));
    if (lack == wxSize(0, 0) || !content) {
        g_object_set_data(G_OBJECT(window->GetHandle()), kPlacementPending, NULL);
        return;
    }
    GtkAllocation now;
    gtk_widget_get_allocation(content, &now);
    gtk_widget_set_size_request(content, now.width + lack.x, now.height + lack.y);
}

#ifdef GDK_WINDOWING_X11
// The outer rectangle as the X server has it; wx's own idea of a window's
// position lags behind, or is relative to the frame, until the window
// manager's first synthetic configure event comes.
wxRect FrameRect(wxWindow* window)
{
    GdkRectangle r;
    gdk_window_get_frame_extents(gtk_widget_get_window(window->GetHandle()), &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

// Where Centre puts a window of the given outer size: over its parent, or in
// the middle of the desktop's work area; never with its title bar out of
// the work area (mutter would leave it there, above the screen's top).
wxPoint CentredPosition(wxTopLevelWindow* window, const wxSize& size)
{
    wxWindow* parent = window->GetParent();
    const wxRect area = wxDisplay(window).GetClientArea();
    const wxRect over = parent ? FrameRect(parent) : area;
    return WithinArea(wxPoint(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2), size, area);
}

struct OuterGeometry
{
    wxTopLevelWindow* window;
    wxWindow* yielding;
    wxSize size;
    // clang-format off
    wxPoint placed;     // where the initial centring put the window
    wxPoint reported;   // where the window manager last said it was
    bool moved;         // the program moved the window since it was centred
    bool centring;      // the move under way is the centring's own
    bool initial;       // the first extents have not come yet
    wxPoint before;     // where it stood when it grew,
    wxPoint centre;     // where it goes then,
    int moves_left;     // asked again this many times at most,
    guint retry;        // the next time, if one is due
    // clang-format on
};

// Some window managers (kwin) now and then take the resize of the first
// placement and drop the move that came with it, leaving the window where
// it stood, and drop a move asked for at once again too. Once the new size
// is there, each look that finds the window still where it stood (at its
// next allocation or move event, or 100 ms after the last move asked for
// when no event came) asks for the move again, four times at most; a window
// that went anywhere else was moved, to the centre or on purpose. The first
// placement is over then.
gboolean RetryCentring(gpointer data);

void KeepCentring(OuterGeometry* wanted)
{
    if (wanted->initial || wanted->moves_left == 0)
        return;
    GtkWidget* widget = wanted->window->GetHandle();
    const wxRect frame = FrameRect(wanted->window);
    if (frame.GetSize() != wanted->window->GetSize())
        return;
    if (frame.GetPosition() != wanted->before || wanted->moved || --wanted->moves_left == 0) {
        wanted->moves_left = 0;
        g_object_set_data(G_OBJECT(widget), kPlacementPending, NULL);
        return;
    }
    // Not through wx, which holds the position as already there.
    gtk_window_move(GTK_WINDOW(widget), wanted->centre.x, wanted->centre.y);
    if (!wanted->retry)
        wanted->retry = g_timeout_add(100, RetryCentring, wanted);
}

gboolean RetryCentring(gpointer data)
{
    OuterGeometry* wanted = static_cast<OuterGeometry*>(data);
    wanted->retry = 0;
    KeepCentring(wanted);
    return G_SOURCE_REMOVE;
}

void OnAllocation(GtkWidget*, GdkRectangle*, gpointer data)
{
    KeepCentring(static_cast<OuterGeometry*>(data));
}

// Until the window manager reports its frame extents wxGTK counts the
// decoration as empty; when they come it keeps the client size and lets the
// outer size grow. Put back the outer size, grown by as much as a thicker
// decoration takes from what the controls need, and the centring that used
// it. Only for the first placement: a window moved since then stays put, and
// later geometry (fullscreen and back, a new theme) is the window manager's.
gboolean OnFrameExtents(GtkWidget*, GdkEventProperty* event, gpointer data)
{
    OuterGeometry* wanted = static_cast<OuterGeometry*>(data);
    if (!wanted->initial || event->state != GDK_PROPERTY_NEW_VALUE ||
        event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
        return FALSE;
    wanted->initial = false;
    wxTopLevelWindow* window = wanted->window;
    // Centred by the program and not moved since, or placed by the window
    // manager, centred as the X server has it: wx may hold a position
    // relative to the frame until then (kwin), and a pixel either way is
    // rounding or the window manager's own centring. A window the program
    // moved stays where it was put, even where a report of the window
    // manager's older than that move has since put wx back at the centre.
    const wxPoint pos = window->GetPosition();
    const wxPoint centred = CentredPosition(window, wanted->size);
    const wxPoint now = FrameRect(window).GetPosition();
    const bool recentre = !wanted->moved &&
                          (pos == wanted->placed || (pos == wanted->reported && std::abs(now.x - centred.x) <= 1 &&
                                                     std::abs(now.y - centred.y) <= 1));
    wxSize size = wanted->size;
    size.IncTo(ContentNeed(window) + (window->GetSize() - window->GetClientSize()));
    bool changed = window->GetSize() != size;
    if (changed)
        window->SetSize(size);
    // The decoration is known now, and with it whether the window fits.
    changed = FitToWorkArea(window, wanted->yielding) || changed;
    size = window->GetSize();
    // A window whose title bar the window manager left outside the work
    // area goes inside it, centred or not.
    const wxPoint inside = WithinArea(now, size, wxDisplay(window).GetClientArea());
    const wxPoint to = recentre && changed ? CentredPosition(window, size) : inside;
    if (to != now) {
        wanted->before = now;
        wanted->centre = to;
        wanted->moves_left = 5;
        wanted->centring = true;
        window->Move(to);
        wanted->centring = false;
        return FALSE;
    }
    g_object_set_data(G_OBJECT(window->GetHandle()), kPlacementPending, NULL);
    return FALSE;
}

// Whether the event being handled is the window manager's configure
// notification for this window: wxGTK reports it as a move, as it does each
// move the program asks for, at once and outside any such event.
bool IsConfigureOf(wxTopLevelWindow* window)
{
    GdkEvent* event = gtk_get_current_event();
    if (!event)
        return false;
    const bool configure =
        event->type == GDK_CONFIGURE && event->any.window == gtk_widget_get_window(window->GetHandle());
    gdk_event_free(event);
    return configure;
}

void DeleteOuterGeometry(gpointer data, GClosure*)
{
    OuterGeometry* wanted = static_cast<OuterGeometry*>(data);
    if (wanted->retry)
        g_source_remove(wanted->retry);
    delete wanted;
}
#endif

}  // namespace

void KeepOuterGeometry(wxTopLevelWindow* window, wxWindow* yielding)
{
    GtkWidget* widget = window->GetHandle();
    g_object_set_data(G_OBJECT(widget), kPlacementPending, GINT_TO_POINTER(1));
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget))) {
        g_signal_connect_after(window->m_wxwindow, "size-allocate", G_CALLBACK(OnClientAllocation), window);
        return;
    }
    // A window manager that tells no extents (weston's for Xwayland) draws
    // its decoration around the whole outer size wx asked for.
    if (!gdk_x11_screen_supports_net_wm_hint(gtk_widget_get_screen(widget),
                                             gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))) {
        g_object_set_data(G_OBJECT(widget), kPlacementPending, NULL);
        return;
    }
    // After wxGTK's own handler, which learns the extents.
    OuterGeometry* wanted = new OuterGeometry{
        window, yielding, window->GetSize(), window->GetPosition(), window->GetPosition(), false, false, true,
        wxPoint(), wxPoint(), 0, 0};
    // wxGTK keeps the configure events to itself; its move events follow
    // them. A window manager that pushes the window back inside the screen
    // while the centring is retried (mutter, a window nearly as tall as it)
    // has moved it, not the program; a report may also come after a move
    // the program asked for, from before the window manager handled it.
    window->Bind(wxEVT_MOVE, [wanted](wxMoveEvent& event) {
        if (IsConfigureOf(wanted->window))
            wanted->reported = wanted->window->GetPosition();
        else if (!wanted->centring)
            wanted->moved = true;
        KeepCentring(wanted);
        event.Skip();
    });
    // wx's size events may come before the window manager's; GTK allocates
    // once the new size is there.
    g_signal_connect_after(widget, "size-allocate", G_CALLBACK(OnAllocation), wanted);
    g_signal_connect_data(widget, "property-notify-event", G_CALLBACK(OnFrameExtents), wanted,
                          DeleteOuterGeometry, G_CONNECT_AFTER);
    // Left unrealised, the window's first Show would wait for the window
    // manager's estimate of the extents with the window allocated 2 pixels
    // wide (GTK then warns about the tool bar) and give up the centred
    // position; realised now, it is shown at once where Centre put it.
    gtk_widget_realize(widget);
#else
    g_signal_connect_after(window->m_wxwindow, "size-allocate", G_CALLBACK(OnClientAllocation), window);
#endif
}

bool IsPlaced(wxTopLevelWindow* window)
{
    return !g_object_get_data(G_OBJECT(window->GetHandle()), kPlacementPending);
}

void PlaceAgain(wxTopLevelWindow* window, wxWindow* yielding, const wxPoint& centre)
{
    // Not placed yet: the first placement is still to come and does this.
    if (!IsPlaced(window) || !window->IsShown()) {
        window->Centre(wxBOTH);
        return;
    }
#ifdef GDK_WINDOWING_X11
    const bool x11 = GDK_IS_X11_DISPLAY(gtk_widget_get_display(window->GetHandle()));
#else
    const bool x11 = false;
#endif
    if (!x11) {
        // Where the content asked for more than the old layout's size
        // (OnClientAllocation), it asks again for the new one's.
        if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window->GetHandle())))
            gtk_widget_set_size_request(content, -1, -1);
        return;
    }
    // The bars take their new heights (the tool bar's from its style) when
    // GTK next lays the window out; what the decoration and the bars take
    // is known after that.
    struct Again
    {
        wxTopLevelWindow* window;
        wxWindow* yielding;
        wxPoint centre;
        gulong handler;
    };
    auto allocated = +[](GtkWidget* widget, GdkRectangle*, Again* again) {
        wxTopLevelWindow* window = again->window;
        wxWindow* yielding = again->yielding;
        const wxPoint centre = again->centre;
        // Once only; this frees `again`.
        g_signal_handler_disconnect(widget, again->handler);
        window->CallAfter([window, yielding, centre] {
            wxSize size = window->GetSize();
            size.IncTo(ContentNeed(window) + (window->GetSize() - window->GetClientSize()));
            window->SetSize(size);
            FitToWorkArea(window, yielding);
            size = window->GetSize();
            window->Move(
                WithinArea(centre - wxPoint(size.x / 2, size.y / 2), size, wxDisplay(window).GetClientArea()));
        });
    };
    Again* again = new Again{window, yielding, centre, 0};
    again->handler = g_signal_connect_data(
        window->GetHandle(), "size-allocate", G_CALLBACK(allocated), again,
        [](gpointer data, GClosure*) { delete static_cast<Again*>(data); }, G_CONNECT_AFTER);
    gtk_widget_queue_resize(window->GetHandle());
}

#else

void KeepOuterGeometry(wxTopLevelWindow*, wxWindow*) {}
bool IsPlaced(wxTopLevelWindow*) { return true; }

void PlaceAgain(wxTopLevelWindow* window, wxWindow* yielding, const wxPoint& centre)
{
    FitToWorkArea(window, yielding);
    const wxSize size = window->GetSize();
    window->Move(WithinArea(centre - wxPoint(size.x / 2, size.y / 2), size, wxDisplay(window).GetClientArea()));
}

#endif
