// The application's real life cycle on whatever desktop runs it, with the
// checks that differ between desktops: every control inside its window's
// content area, the log clear of the status bar, the Training Data grid
// whole, both windows centred where the desktop lets a program place its
// windows, and a close request ending the program with status 0. Prints what
// it measured on one line; exits non-zero when a check failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
    #include <gdk/gdkx.h>
#endif
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "first_placement.h"
#include "gui_test.h"
#include "quarnfrmapp.h"

namespace {

int g_failures = 0;
const char* g_shots = nullptr;  // --shots PREFIX: PREFIX-main.png, PREFIX-dialog.png
bool g_driven = false;
std::string g_measured;
const char* g_backend = "none";  // the one the program chose

void Check(bool ok, const wxString& what)
{
    if (!ok) {
        std::fprintf(stderr, "geometry check: %s\n", what.utf8_str().data());
        ++g_failures;
    }
}

bool OnX11()
{
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// Whether the window manager reports its frames' extents; weston's for
// Xwayland does not, and places every window itself.
bool TellsExtents()
{
#ifdef GDK_WINDOWING_X11
    return OnX11() && gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                                          gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"));
#else
    return false;
#endif
}

wxString Str(const wxRect& r)
{
    return wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height);
}

// Where a widget lies inside its top-level window, from the toolkit's own
// layout. Screen positions would do only while nothing moves the window: a
// compositor that places windows itself (weston's Xwayland) may move it
// between two reads.
wxRect WidgetRectIn(GtkWidget* widget, GtkWidget* top)
{
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return wxRect(x, y, a.width, a.height);
}

wxRect RectIn(wxWindow* w, wxTopLevelWindow* top)
{
    return WidgetRectIn(w->GetHandle(), top->GetHandle());
}

// The content area: the window GTK draws into, less its client-side
// decoration where it draws one (native Wayland).
wxRect ContentRect(wxTopLevelWindow* w)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->GetHandle()));
    return child ? WidgetRectIn(child, w->GetHandle()) : wxRect(wxPoint(0, 0), w->GetSize());
}

// weston's Xwayland frames a window a moment after it is shown; the outer
// size reported is then the framed one. A window it never frames is measured bare.
void WaitUntilFramed(wxTopLevelWindow* w)
{
    guitest::WaitFor([w] { return guitest::OuterRect(w).GetSize() != w->GetSize(); }, 2000);
}

// Placed for good: framed and acted on (X11), or at least shown and laid out.
bool WaitUntilSettled(wxTopLevelWindow* w)
{
    if (TellsExtents())
        return guitest::WaitUntilPlaced(w);
    const bool settled = guitest::WaitFor([w] { return w->IsShownOnScreen() && IsPlaced(w); }, 10000) &&
                         guitest::WaitFor([w] {
                             GtkAllocation a;
                             gtk_widget_get_allocation(w->GetHandle(), &a);
                             return a.width > 1 && a.height > 1;
                         }, 10000);
    if (settled && OnX11())
        WaitUntilFramed(w);
    return settled;
}

// A toolkit assertion is a failed check, never a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    Check(false, wxString::Format("wx assertion at %s:%d in %s: %s %s", file, line, func, cond, msg));
}

// Drives the tool the way GTK's own click does.
bool ActivateTool(wxToolBar* toolbar, int id)
{
    GtkWidget* bar = toolbar->GetHandle();
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar))
        bar = gtk_bin_get_child(GTK_BIN(bar));
    const int pos = toolbar->GetToolPos(id);
    if (!GTK_IS_TOOLBAR(bar) || pos == wxNOT_FOUND)
        return false;
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), pos);
    if (!GTK_IS_TOOL_BUTTON(item))
        return false;
    g_signal_emit_by_name(item, "clicked");
    return true;
}

void CheckCentred(const wxRect& outer, const wxRect& over, const char* what)
{
    const wxPoint a(outer.x + outer.width / 2, outer.y + outer.height / 2);
    const wxPoint b(over.x + over.width / 2, over.y + over.height / 2);
    Check(std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1,
          wxString::Format("%s at %s is not centred over %s", what, Str(outer), Str(over)));
}

// What a window manager's close box sends (ICCCM 4.2.8.1), for one that
// takes no close request from other programs.
void SendDeleteWindow(wxTopLevelWindow* w)
{
#ifdef GDK_WINDOWING_X11
    Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = guitest::XWindowOf(w);
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
    XFlush(d);
#else
    wxUnusedVar(w);
#endif
}

// Saves a window as it is on screen, decoration included, from the X
// screen; through Xwayland, whose root window holds no picture (the screen
// is the compositor's), from the window manager's frame window, which holds
// its decoration and the window; where no client can read either (Wayland,
// and frames a compositor draws itself) as GTK draws it, with GTK's own
// decoration if any.
void Shoot(wxTopLevelWindow* w, const wxRect& outer, const char* which)
{
    if (!g_shots)
        return;
    guitest::Flush();
    if (TellsExtents())
        guitest::SyncWithWindowManager();
    const std::string file = std::string(g_shots) + "-" + which + ".png";
    bool saved = false;
    if (TellsExtents()) {
        GdkWindow* from = gdk_get_default_root_window();
        wxRect at = outer;
#ifdef GDK_WINDOWING_X11
        GdkWindow* frame = nullptr;
        if (std::getenv("WAYLAND_DISPLAY")) {
            frame = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), guitest::XFrameOf(w));
            int x = 0, y = 0;
            gdk_window_get_origin(frame, &x, &y);
            // The frame window may reach past the outer edges (mutter's
            // invisible borders to resize by).
            at.Offset(-x, -y);
            from = frame;
        }
#endif
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(from, at.x, at.y, at.width, at.height);
#ifdef GDK_WINDOWING_X11
        if (frame)
            g_object_unref(frame);
#endif
        if (shot) {
            saved = gdk_pixbuf_save(shot, file.c_str(), "png", NULL, NULL);
            g_object_unref(shot);
        }
    } else {
        GtkWidget* top = w->GetHandle();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(top),
                                                              gtk_widget_get_allocated_height(top));
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(top, cr);
        cairo_destroy(cr);
        saved = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
    }
    Check(saved, wxString::Format("could not save %s", file));
}

class GeometryCheckApp : public QuarnFrmApp
{
public:
    bool OnInit() override
    {
        const bool ok = QuarnFrmApp::OnInit();
        CallAfter(&GeometryCheckApp::Drive);
        return ok;
    }

private:
    void Drive()
    {
        QuarnFrm* frame = dynamic_cast<QuarnFrm*>(GetTopWindow());
        if (!frame || !WaitUntilSettled(frame)) {
            Check(false, "the main window was not placed");
            if (frame)
                frame->Close(true);
            return;
        }
        const wxRect content = ContentRect(frame);
        wxWindow* panel = frame->FindWindow(QuarnFrm::ID_PANEL_MAIN);
        const wxRect panelRect = RectIn(panel, frame);
        for (wxWindow* control : panel->GetChildren()) {
            const wxRect r = RectIn(control, frame);
            Check(content.Contains(r) && panelRect.Contains(r),
                  wxString::Format("control %d at %s is outside the content area %s", control->GetId(), Str(r),
                                   Str(content)));
        }
        for (wxWindow* bar : {static_cast<wxWindow*>(frame->GetToolBar()), static_cast<wxWindow*>(frame->GetStatusBar())}) {
            const wxRect r = RectIn(bar, frame);
            Check(content.Contains(r),
                  wxString::Format("bar %d at %s is outside the content area %s", bar->GetId(), Str(r), Str(content)));
        }
        const int logBottom = RectIn(frame->FindWindow(QuarnFrm::ID_TEXT_LOG), frame).GetBottom();
        const int statusTop = RectIn(frame->GetStatusBar(), frame).GetTop();
        Check(logBottom < statusTop, wxString::Format("the status bar covers the log's last %d px",
                                                      logBottom - statusTop + 1));
        const wxRect outer = OnX11() ? guitest::OuterRect(frame) : frame->GetRect();
        if (TellsExtents()) {
            CheckCentred(outer, wxDisplay(frame).GetClientArea(), "the main window");
            // Grown only where the decoration left too little, and then by
            // exactly what the log lacked.
            Check(outer.width >= 395 && outer.height >= 593, "the main window is smaller than 395x593: " + Str(outer));
            Check(outer.height == 593 || logBottom == statusTop - 1,
                  wxString::Format("the main window grew to %d px tall, with the log %d px clear of the status bar",
                                   outer.height, statusTop - logBottom - 1));
        }

        Shoot(frame, outer, "main");

        wxWeakRef<Dialog_Train> dialog;
        const size_t before = frame->GetChildren().size();
        if (ActivateTool(frame->GetToolBar(), QuarnFrm::ID_TOOLBUTT_NEWTRAIN) &&
            frame->GetChildren().size() == before + 1)
            dialog = dynamic_cast<Dialog_Train*>(frame->GetChildren().back());
        wxString dialogNote = "no dialog";
        if (!dialog || !WaitUntilSettled(dialog)) {
            Check(false, "the Training Data dialog did not open");
        } else {
            wxGrid* grid = wxDynamicCast(dialog->FindWindow(Dialog_Train::ID_GRID_TRAIN), wxGrid);
            const wxRect dcontent = ContentRect(dialog);
            const wxRect g = RectIn(grid, dialog);
            const int cutX = std::max(0, g.GetRight() - dcontent.GetRight());
            const int cutY = std::max(0, g.GetBottom() - dcontent.GetBottom());
            Check(cutX == 0 && cutY == 0, wxString::Format("the grid at %s is cut by the content area %s",
                                                           Str(g), Str(dcontent)));
            Check(grid->IsVisible(0, 0, true) && grid->IsVisible(9, 1, true), "the grid's table is not whole");
            for (wxWindow* control : dialog->GetChildren()) {
                const wxRect r = RectIn(control, dialog);
                Check(dcontent.Contains(r), wxString::Format("dialog control %d at %s is outside the content area %s",
                                                             control->GetId(), Str(r), Str(dcontent)));
            }
            const wxRect douter = OnX11() ? guitest::OuterRect(dialog) : dialog->GetRect();
            Shoot(dialog, douter, "dialog");
            if (TellsExtents()) {
                CheckCentred(douter, outer, "the dialog");
                Check(douter.width >= 306 && douter.height >= 500, "the dialog is smaller than 306x500: " + Str(douter));
                Check(douter.height == 500 || g.GetBottom() == dcontent.GetBottom(),
                      wxString::Format("the dialog grew to %d px tall, with the grid %d px clear of its bottom",
                                       douter.height, dcontent.GetBottom() - g.GetBottom()));
            }
            dialogNote = cutX || cutY ? wxString::Format("grid cut by %d px", std::max(cutX, cutY))
                                      : wxString("grid whole");
            dialogNote += wxString::Format(", content %dx%d, outer %dx%d", dcontent.width, dcontent.height,
                                           douter.width, douter.height);
        }
        g_measured = wxString::Format("%s: main content %dx%d, outer %dx%d, tool bar %d px, %s; dialog %s",
                                      OnX11() ? "X11" : "Wayland", content.width, content.height, outer.width,
                                      outer.height, frame->GetToolBar()->GetSize().y,
                                      logBottom < statusTop
                                          ? wxString::Format("log %d px clear of the status bar", statusTop - logBottom - 1)
                                          : wxString::Format("status bar covers %d px of the log", logBottom - statusTop + 1),
                                      dialogNote)
                         .utf8_str()
                         .data();
        g_driven = true;
        g_backend = OnX11() ? "x11" : "wayland";
        // The close box's request: from the window manager on X11; on
        // Wayland no tool outside the compositor can send one, so the
        // toolkit's own delete event stands in.
        if (TellsExtents())
            Check(guitest::RequestCloseByWindowManager(frame), "wmctrl could not send the close request");
        else if (OnX11())
            SendDeleteWindow(frame);
        else
            gtk_window_close(GTK_WINDOW(frame->GetHandle()));
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GeometryCheckApp);

int main(int argc, char** argv)
{
    wxSetAssertHandler(FailOnAssert);
    // --shots PREFIX, --backend x11|wayland (the one the program must have chosen)
    const char* backend = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--shots")
            g_shots = argv[i + 1];
        else if (std::string(argv[i]) == "--backend")
            backend = argv[i + 1];
    }
    int none = 1;
    char* name[] = {argv[0], nullptr};
    const int rc = wxEntry(none, name);
    if (backend)
        Check(std::string(backend) == g_backend,
              wxString::Format("the program ran on %s, not on %s", g_backend, backend));
    Check(g_driven, "the program was not driven to the close request");
    Check(rc == 0, wxString::Format("exit status %d after the close request", rc));
    Check(wxTopLevelWindows.empty(), "top-level windows are left");
    std::printf("%s\n", g_measured.c_str());
    return g_failures == 0 ? 0 : 1;
}
