/*
 * Drives widgets with synthetic X input and reads back where windows and tools stand on screen.
 * Click, Type, Key and ReplaceText go through wxUIActionSimulator and call Settle after each step,
 * while the two quick functions send bare XTest events. Window geometry comes from the GdkWindow,
 * which exists only once a window is realized; before that the results are an empty rectangle, a
 * zero id or the point (0, 0). Closing a window and listing its allowed actions are left to wmctrl
 * and xprop, given the id from XWindowOf.
 */
#include "ui_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Before gdkx.h, whose Xutil.h defines the hint names as macros.
#include "x11_props.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <wx/uiaction.h>

#include "gui_test.h"

namespace uiinput {

void ClickAt(const wxPoint& screen)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    // GTK needs the enter/motion events before the press to arm a button.
    guitest::Settle(40);
    sim.MouseClick();
    guitest::Settle(20);
}

void QuickClick()
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Xlib buffers requests, so without the flush both events could stay in this process.
    XFlush(display);
}

void QuickMove(const wxPoint& screen)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
    XFlush(display);
}

void Click(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (top)
        top->Raise();
    guitest::Settle(20);
    // Read after the raise has settled; a window at x 100 that is 80 wide is clicked at x 140.
    const wxRect r = window->GetScreenRect();
    ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

void Type(const char* text)
{
    wxUIActionSimulator sim;
    sim.Text(text);
    guitest::Settle(20);
}

void Key(int keycode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    guitest::Settle(20);
}

bool ReplaceText(wxTextCtrl* field, const char* text)
{
    Click(field);
    // Without the focus, Ctrl+A and the text would go to some other widget.
    if (!guitest::WaitFor([field] { return field->HasFocus(); }))
        return false;
    Key('a', wxMOD_CONTROL);
    // Typing an empty string would leave the old text selected, so Backspace deletes the selection
    // instead.
    if (*text == '\0')
        Key(WXK_BACK);
    else
        Type(text);
    const wxString expected = wxString::FromUTF8(text);
    return guitest::WaitFor([&] { return field->GetValue() == expected; });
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
    // For an item without its own window this is the origin of the parent's window, hence the
    // added offset: origin (100, 50) and allocation (30, 4) give (130, 54).
    gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
    // Items without a window of their own are allocated in their parent's window.
    if (!gtk_widget_get_has_window(w)) {
        x += a.x;
        y += a.y;
    }
    return wxRect(x, y, a.width, a.height);
}

wxRect OuterFrameRect(wxTopLevelWindow* window)
{
    GdkWindow* gw = gtk_widget_get_window(window->GetHandle());
    if (!gw)
        return wxRect();
    GdkRectangle r;
    gdk_window_get_frame_extents(gw, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

bool WaitUntilFramed(wxTopLevelWindow* window, int timeout_ms)
{
    return guitest::WaitFor([window] {
        // All three must hold in the same poll. _NET_FRAME_EXTENTS carries four widths, one per
        // side, so any other count means it is not set yet.
        return window->IsShownOnScreen() &&
               guitest::CardinalProperty(window, "_NET_FRAME_EXTENTS").size() == 4 &&
               OuterFrameRect(window).GetSize() == window->GetSize();
    }, timeout_ms);
}

bool MoveFramed(wxTopLevelWindow* window, const wxPoint& outer)
{
    window->Move(outer);
    // Waits for both views to agree: the frame as GDK reports it and the position wxWidgets holds.
    return guitest::WaitFor([&] {
        return OuterFrameRect(window).GetPosition() == outer && window->GetPosition() == outer;
    });
}

unsigned long XWindowOf(wxTopLevelWindow* window)
{
    GdkWindow* gw = gtk_widget_get_window(window->GetHandle());
    return gw ? static_cast<unsigned long>(GDK_WINDOW_XID(gw)) : 0;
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
    // -i makes wmctrl take the argument as a numeric id, not a title. True means that the command
    // succeeded, not that the window has closed; its handler may still veto.
    return std::system(cmd) == 0;
}

wxString AllowedActions(wxTopLevelWindow* window)
{
    char cmd[96];
    std::snprintf(cmd, sizeof cmd, "xprop -id 0x%lx _NET_WM_ALLOWED_ACTIONS", XWindowOf(window));
    std::string out;
    if (FILE* p = popen(cmd, "r")) {
        char buf[256];
        // A line longer than 255 characters arrives in pieces, which the appending joins again. If
        // popen fails, the result stays empty.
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

}  // namespace uiinput
