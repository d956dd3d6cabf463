#include "gui_test.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Before gdkx.h, whose Xutil.h defines the hint names as macros.
#include "x11_props.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <wx/uiaction.h>

#include "first_placement.h"

namespace guitest {

namespace {

Display* XDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// The window manager's frame around a client window: its ancestor that is a
// child of the root. The window itself when nothing frames it.
Window FrameOf(Window w)
{
    Display* d = XDisplay();
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n))
            return w;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
}

}  // namespace

namespace {

void Drain()
{
    // A round trip on any backend; XSync on X11.
    gdk_display_sync(gdk_display_get_default());
    // The toolkit's queue may hold more than the X events: what their
    // handlers posted is handled too.
    for (int i = 0; i < 3; ++i) {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// GTK sizes and resizes its windows in the layout phase of a frame, not
// when asked: one frame of every shown window has passed once each has
// painted once more.
void PassOneFrame()
{
    struct Clock
    {
        GdkFrameClock* clock;
        gulong handler;
        bool painted;
    };
    std::vector<Clock> clocks;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            if (GdkFrameClock* c = gtk_widget_get_frame_clock(GTK_WIDGET(l->data)))
                clocks.push_back(Clock{c, 0, false});
    g_list_free(toplevels);
    for (Clock& c : clocks) {
        // clang-format off
        c.handler = g_signal_connect_swapped(c.clock, "after-paint", G_CALLBACK(+[](gpointer painted) {
            *static_cast<bool*>(painted) = true;
        }), &c.painted);
        // clang-format on
        gdk_frame_clock_request_phase(c.clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
    // clang-format off
    WaitFor([&] {
        for (const Clock& c : clocks)
            if (!c.painted)
                return false;
        return true;
    }, 2000, 1000);
    // clang-format on
    for (Clock& c : clocks)
        g_signal_handler_disconnect(c.clock, c.handler);
}

}  // namespace

void Flush()
{
    Drain();
    PassOneFrame();
    Drain();
}

// _NET_REQUEST_FRAME_EXTENTS for a window of our own, never mapped: the
// window manager answers by setting the property, after everything it was
// asked before.
bool SyncWithWindowManager(int timeout_ms)
{
    // kwin answers no such request; once one went unanswered, none is sent.
    static bool answers = true;
    // Our own handlers first, and what they asked for sent.
    Flush();
    if (!answers)
        return false;
    Display* d = XDisplay();
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = probe;
    ev.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    auto answered = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // clang-format off
        const bool set = XGetWindowProperty(d, probe, extents, 0, 4, False, AnyPropertyType, &type, &format,
                                            &items, &after, &data) == Success && type != None;
        // clang-format on
        if (data)
            XFree(data);
        return set;
    };
    const bool ok = WaitFor(answered, timeout_ms, 1000);
    answers = ok;
    XDestroyWindow(d, probe);
    Flush();
    return ok;
}

void ClickAt(const wxPoint& screen)
{
    Display* d = XDisplay();
    // GTK arms a button only after the enter and motion events.
    XTestFakeMotionEvent(d, -1, screen.x, screen.y, CurrentTime);
    Flush();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Flush();
}

void QuickClick()
{
    Display* display = XDisplay();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void QuickMove(const wxPoint& screen)
{
    Display* display = XDisplay();
    XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
    XFlush(display);
}

void Click(wxWindow* window)
{
    if (wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(window), wxTopLevelWindow))
        RaiseAndWait(top);
    const wxRect r = window->GetScreenRect();
    ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

// The simulator sends through a display connection of its own; the callers
// wait for what the keys do.
void Type(const char* text)
{
    wxUIActionSimulator sim;
    sim.Text(text);
    Flush();
}

void Key(int keycode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    Flush();
}

bool OpenMenu(wxFrame* frame, char mnemonic)
{
    bool open = false;
    auto seen = [&open](wxMenuEvent& e) {
        open = true;
        e.Skip();
    };
    frame->Bind(wxEVT_MENU_OPEN, seen);
    Key(mnemonic, wxMOD_ALT);
    const bool ok = WaitFor([&] { return open; });
    frame->Unbind(wxEVT_MENU_OPEN, seen);
    // The menu takes keys once it is mapped and holds the grab.
    // clang-format off
    return ok && WaitFor([] {
        GtkWidget* grab = gtk_grab_get_current();
        return grab && GTK_IS_MENU_SHELL(grab) && gtk_widget_get_mapped(grab);
    });
    // clang-format on
}

bool ReplaceText(wxTextCtrl* field, const char* text)
{
    Click(field);
    if (!WaitFor([field] { return field->HasFocus(); }))
        return false;
    Key('a', wxMOD_CONTROL);
    if (*text == '\0')
        Key(WXK_BACK);
    else
        Type(text);
    const wxString expected = wxString::FromUTF8(text);
    return WaitFor([&] { return field->GetValue() == expected; });
}

wxRect ToolScreenRect(wxToolBar* toolbar, int toolId)
{
    const int pos = toolbar->GetToolPos(toolId);
    GtkWidget* bar = toolbar->GetHandle();
    // wxGTK wraps the GtkToolbar in an event box.
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar))
        bar = gtk_bin_get_child(GTK_BIN(bar));
    if (pos == wxNOT_FOUND || !GTK_IS_TOOLBAR(bar))
        return wxRect();
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), pos);
    if (!item)
        return wxRect();
    GtkWidget* w = GTK_WIDGET(item);
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
    // Items without a window of their own are allocated in their parent's window.
    if (!gtk_widget_get_has_window(w)) {
        x += a.x;
        y += a.y;
    }
    return wxRect(x, y, a.width, a.height);
}

wxRect OuterRect(wxTopLevelWindow* window)
{
    GdkWindow* gw = gtk_widget_get_window(window->GetHandle());
    if (!gw)
        return wxRect();
    GdkRectangle r;
    gdk_window_get_frame_extents(gw, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

namespace {

// The toolkit has laid the window out for the size it now has: the frame's
// bars span its client area, and GTK gave every child the size wx holds.
bool LaidOut(wxTopLevelWindow* window)
{
    // GTK has taken in the size the window manager gave.
    GtkWidget* top = window->GetHandle();
    GtkAllocation all;
    gtk_widget_get_allocation(top, &all);
    GdkWindow* gw = gtk_widget_get_window(top);
    if (!gw || all.width != gdk_window_get_width(gw) || all.height != gdk_window_get_height(gw))
        return false;
    // The window manager's frame and the window inside it agree.
    const std::vector<long> e = CardinalProperty(window, "_NET_FRAME_EXTENTS");
    if (e.size() == 4 && OuterRect(window).GetSize() != wxSize(all.width + e[0] + e[1], all.height + e[2] + e[3]))
        return false;
    if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(top))) {
        GtkAllocation in;
        gtk_widget_get_allocation(inner, &in);
        if (in.width != all.width || in.height != all.height)
            return false;
        // A dialog's client area is all of it.
        if (!dynamic_cast<wxFrame*>(window) && wxSize(in.width, in.height) != window->GetClientSize())
            return false;
    }
    if (wxFrame* frame = dynamic_cast<wxFrame*>(window)) {
        const int width = frame->GetClientSize().x;
        if (frame->GetStatusBar() && frame->GetStatusBar()->GetSize().x != width)
            return false;
        if (frame->GetToolBar() && frame->GetToolBar()->GetSize().x != width)
            return false;
    }
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        GtkAllocation a;
        gtk_widget_get_allocation(child->GetHandle(), &a);
        if (wxSize(a.width, a.height) != child->GetSize())
            return false;
    }
    return true;
}

}  // namespace

bool WaitUntilPlaced(wxTopLevelWindow* window, int timeout_ms)
{
    auto placed = [window] {
        return window->IsShownOnScreen() && CardinalProperty(window, "_NET_FRAME_EXTENTS").size() == 4 &&
               IsPlaced(window) && OuterRect(window) == window->GetRect() && LaidOut(window);
    };
    // And still so once the window manager has handled whatever was asked
    // of it meanwhile: a move may be on its way. Where the window manager
    // takes no part in the round trip (kwin), the place it has now stands.
    if (!WaitFor(placed, timeout_ms))
        return false;
    SyncWithWindowManager(1000);
    return WaitFor(placed, timeout_ms);
}

bool MoveFramed(wxTopLevelWindow* window, const wxPoint& outer)
{
    window->Move(outer);
    return WaitFor([&] { return OuterRect(window).GetPosition() == outer && window->GetPosition() == outer; });
}

namespace {

// Whether the topmost shown window at the centre of this one is its frame.
bool TopmostAt(Display* d, Window mine, wxTopLevelWindow* window)
{
    const wxRect outer = OuterRect(window);
    const wxPoint centre(outer.x + outer.width / 2, outer.y + outer.height / 2);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n))
        return false;
    Window top = 0;
    for (unsigned int i = n; i-- > 0 && !top;) {  // bottom to top
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            a.c_class == InputOutput && wxRect(a.x, a.y, a.width, a.height).Contains(centre))
            top = children[i];
    }
    if (children)
        XFree(children);
    return top == mine;
}

}  // namespace

bool RaiseAndWait(wxTopLevelWindow* window)
{
    Display* d = XDisplay();
    const Window mine = FrameOf(XWindowOf(window));
    // On top where clicks aim: the topmost shown window at the centre of
    // this one is its frame. GTK keeps small windows of its own off-screen.
    // Other programs' windows may go while they are looked at.
    auto onTop = [&] {
        gdk_x11_display_error_trap_push(gdk_display_get_default());
        const bool top = TopmostAt(d, mine, window);
        gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
        return top;
    };
    window->Raise();
    return WaitFor(onTop);
}

unsigned long XWindowOf(wxTopLevelWindow* window)
{
    GdkWindow* gw = gtk_widget_get_window(window->GetHandle());
    return gw ? static_cast<unsigned long>(GDK_WINDOW_XID(gw)) : 0;
}

unsigned long XFrameOf(wxTopLevelWindow* window)
{
    return FrameOf(XWindowOf(window));
}

wxPoint XWindowOrigin(wxTopLevelWindow* window)
{
    int x = 0, y = 0;
    if (GdkWindow* gw = gtk_widget_get_window(window->GetHandle()))
        gdk_window_get_origin(gw, &x, &y);
    return wxPoint(x, y);
}

bool RequestCloseByWindowManager(wxTopLevelWindow* window)
{
    char cmd[64];
    std::snprintf(cmd, sizeof cmd, "wmctrl -i -c 0x%lx", XWindowOf(window));
    return std::system(cmd) == 0;
}

wxString AllowedActions(wxTopLevelWindow* window)
{
    char cmd[96];
    std::snprintf(cmd, sizeof cmd, "xprop -id 0x%lx _NET_WM_ALLOWED_ACTIONS", XWindowOf(window));
    std::string out;
    if (FILE* p = popen(cmd, "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return wxString::FromUTF8(out.c_str());
}

bool IsResizableByUser(wxTopLevelWindow* window)
{
    return gtk_window_get_resizable(GTK_WINDOW(window->GetHandle()));
}

int MenuBarHeight(wxFrame* frame)
{
    GtkAllocation a;
    gtk_widget_get_allocation(frame->GetMenuBar()->GetHandle(), &a);
    return a.height;
}

}  // namespace guitest
