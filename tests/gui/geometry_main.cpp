// The application's real life cycle on whatever desktop runs it, with the
// checks that differ between desktops and text resolutions: every control
// inside its window's content area, every text's ink inside its own control
// and off every other, no two controls overlapping beyond the layout's own
// pixel, the log clear of the status bar, the Training Data grid whole and
// its cells, labels and cell editor holding their text, both windows at the
// layout's size for the resolution, centred where the desktop lets a program
// place its windows and within the work area of the screen that goes with
// the resolution, and a close request ending the program with status 0.
// Prints what it measured on one line; exits non-zero when a check failed.
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
// clang-format off
    #include <gdk/gdkx.h>
    #include <X11/Xatom.h>
// clang-format on
#endif
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "designed_layout.h"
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
bool g_texts = false;            // --texts: each text's box and ink on stderr
int g_panel = 0;                 // --panel N: a desktop panel N px tall along the screen's bottom
std::vector<int> g_changes;      // --changes 120,144,96: text resolutions set while both windows are open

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
    // clang-format off
    const bool settled = guitest::WaitFor([w] { return w->IsShownOnScreen() && IsPlaced(w); }, 10000) &&
                         guitest::WaitFor([w] {
                             GtkAllocation a;
                             gtk_widget_get_allocation(w->GetHandle(), &a);
                             return a.width > 1 && a.height > 1;
                         }, 10000);
    // clang-format on
    if (settled && OnX11())
        WaitUntilFramed(w);
    return settled;
}

// The text resolution the program found, and the layout's scale with it.
double Dpi()
{
    const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    return dpi > 0 ? dpi : 96;
}

double Scale()
{
    return std::max(1.0, Dpi() / 96);
}

int Scaled(int pixels)
{
    return static_cast<int>(std::lround(pixels * Scale()));
}

// The designed outer sizes at the resolution: everything times the scale,
// but the log grows half as much, and the main window with it.
wxSize MainWindowSize()
{
    const wxSize frame = layout::MainWindow().size;
    const int log = layout::Main(QuarnFrm::ID_TEXT_LOG).size.y;
    const int logGives = Scaled(log) - static_cast<int>(std::lround(log * (1 + Scale()) / 2));
    return wxSize(Scaled(frame.x), Scaled(frame.y) - logGives);
}

wxSize DialogSize()
{
    const wxSize dialog = layout::TrainingDialog().size;
    return wxSize(Scaled(dialog.x), Scaled(dialog.y));
}

// The screen that commonly goes with a text resolution, less a 32 px panel;
// with a real panel (--panel), the work area the window manager tells.
wxSize WorkArea()
{
    if (g_panel)
        return wxDisplay(0u).GetClientArea().GetSize();
    struct Row
    {
        double dpi;
        wxSize screen;
    };
    const Row rows[] = {{96, {1024, 768}}, {120, {1366, 768}}, {144, {1920, 1080}}, {192, {2560, 1440}}};
    wxSize screen = rows[0].screen;
    for (const Row& row : rows)
        if (Dpi() >= row.dpi)
            screen = row.screen;
    return screen - wxSize(0, 32);
}

wxString Name(wxWindow* w)
{
    const wxString label = w->GetLabel();
    return wxString::Format("%d%s", w->GetId(), label.empty() ? wxString() : " \"" + label + "\"");
}

// The text a control draws with Pango, and where the layout's origin lies
// in the control's own coordinates.
struct DrawnText
{
    PangoLayout* layout = nullptr;
    wxPoint origin;
};

// A label's or a button's label's layout relative to the label's
// allocation; an entry's relative to the entry, its scrolling included.
DrawnText TextOf(GtkWidget* widget, GtkWidget** drawer)
{
    DrawnText t;
    if (GTK_IS_BIN(widget) && gtk_bin_get_child(GTK_BIN(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    *drawer = widget;
    int x = 0, y = 0;
    if (GTK_IS_LABEL(widget)) {
        t.layout = gtk_label_get_layout(GTK_LABEL(widget));
        gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, &y);
    } else if (GTK_IS_ENTRY(widget)) {
        t.layout = gtk_entry_get_layout(GTK_ENTRY(widget));
        gtk_entry_get_layout_offsets(GTK_ENTRY(widget), &x, &y);
    } else {
        return t;
    }
    // A label's offsets are in the coordinates of the GDK window it draws
    // in, its parent's; an entry's are its own.
    if (GTK_IS_LABEL(widget) && !gtk_widget_get_has_window(widget)) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        x -= a.x;
        y -= a.y;
    }
    t.origin = wxPoint(x, y);
    return t;
}

// The ink of a control's text in its top-level window; empty when it has none.
wxRect InkIn(wxWindow* control, wxTopLevelWindow* top, int* lines)
{
    GtkWidget* drawer = nullptr;
    const DrawnText t = TextOf(control->GetHandle(), &drawer);
    *lines = 0;
    if (!t.layout || !*pango_layout_get_text(t.layout))
        return wxRect();
    *lines = pango_layout_get_line_count(t.layout);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(t.layout, &ink, nullptr);
    const wxRect at = WidgetRectIn(drawer, top->GetHandle());
    return wxRect(at.x + t.origin.x + ink.x, at.y + t.origin.y + ink.y, ink.width, ink.height);
}

// Each text on one line, inside its own control, and off every other
// control; no two controls overlapping beyond the layout's own pixel
// (Train over Test, a label's last column over its field), which grows
// with the scale.
void CheckTexts(const std::vector<wxWindow*>& controls, wxTopLevelWindow* top)
{
    const int slack = std::max(1, Scaled(1));
    for (wxWindow* control : controls) {
        const wxRect box = RectIn(control, top);
        int lines = 0;
        const wxRect ink = InkIn(control, top, &lines);
        if (lines == 0)
            continue;
        if (g_texts)
            std::fprintf(stderr, "text %s: box %s, ink %s, %d line(s)\n", Name(control).utf8_str().data(),
                         Str(box).utf8_str().data(), Str(ink).utf8_str().data(), lines);
        Check(lines == 1, wxString::Format("%s wraps to %d lines", Name(control), lines));
        Check(box.Contains(ink), wxString::Format("the text of %s, ink %s, runs out of its box %s", Name(control),
                                                  Str(ink), Str(box)));
        for (wxWindow* other : controls) {
            if (other == control)
                continue;
            const wxRect o = RectIn(other, top);
            Check(!o.Intersects(ink), wxString::Format("the text of %s, ink %s, runs into %s at %s", Name(control),
                                                       Str(ink), Name(other), Str(o)));
            if (other < control)
                continue;
            const wxRect both = o.Intersect(box);
            Check(both.IsEmpty() || std::min(both.width, both.height) <= slack,
                  wxString::Format("%s at %s and %s at %s overlap by %dx%d", Name(control), Str(box), Name(other),
                                   Str(o), both.width, both.height));
        }
    }
}

// A text drawn by wx in a font, against the room for it.
void CheckFits(wxWindow* on, const wxFont& font, const wxString& text, const wxSize& room, const wxString& what)
{
    wxClientDC dc(on);
    dc.SetFont(font);
    const wxSize need = dc.GetTextExtent(text);
    if (g_texts)
        std::fprintf(stderr, "text %s \"%s\": needs %dx%d, has %dx%d\n", what.utf8_str().data(), text.utf8_str().data(),
                     need.x, need.y, room.x, room.y);
    Check(need.x <= room.x && need.y <= room.y,
          wxString::Format("%s \"%s\" needs %dx%d, has %dx%d", what, text, need.x, need.y, room.x, room.y));
}

// The grid's own drawing: every row and column holds its label and a
// typed value in their fonts, and the cell editor shows the whole value.
void CheckGrid(wxGrid* grid, wxTopLevelWindow* top)
{
    const wxString value = "0.125";
    // wxGrid draws a cell's text and its labels inside a margin of a pixel or two.
    const wxSize margins(4, 2);
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        CheckFits(grid, grid->GetLabelFont(), grid->GetRowLabelValue(row),
                  wxSize(grid->GetRowLabelSize(), grid->GetRowSize(row)) - margins, "row label");
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        CheckFits(grid, grid->GetLabelFont(), grid->GetColLabelValue(col),
                  wxSize(grid->GetColSize(col), grid->GetColLabelSize()) - margins, "column label");
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            CheckFits(grid, grid->GetCellFont(row, col), value, wxSize(grid->GetColSize(col), grid->GetRowSize(row)) - margins,
                      wxString::Format("cell %d,%d", row, col));
    }
    // The value as typed, the cursor after it, so that the editor's own
    // scrolling shows; not by key presses, which no client can send on Wayland.
    grid->SetFocus();
    grid->SetGridCursor(0, 0);
    grid->EnableCellEditControl();
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    wxWindow* control = editor ? editor->GetControl() : nullptr;
    Check(control && grid->IsCellEditControlShown(), "the cell editor did not open");
    if (control) {
        wxTextCtrl* text = wxDynamicCast(control, wxTextCtrl);
        text->ChangeValue(value);
        text->SetInsertionPointEnd();
        guitest::WaitFor([text] { return gtk_widget_get_realized(text->GetHandle()); });
        guitest::Flush();
        int lines = 0;
        const wxRect ink = InkIn(control, top, &lines);
        const wxRect box = RectIn(control, top);
        if (g_texts)
            std::fprintf(stderr, "text cell editor \"%s\": box %s, ink %s, %d line(s)\n", value.utf8_str().data(),
                         Str(box).utf8_str().data(), Str(ink).utf8_str().data(), lines);
        Check(lines == 1 && box.Contains(ink), wxString::Format("the cell editor's text, ink %s, is not whole in %s",
                                                                Str(ink), Str(box)));
        grid->DisableCellEditControl();
        Check(grid->GetCellValue(0, 0) == value, "the grid did not take the typed value");
    }
    editor->DecRef();
}

// The status text in its field.
void CheckStatus(wxStatusBar* bar)
{
    wxRect field;
    bar->GetFieldRect(0, field);
    CheckFits(bar, bar->GetFont(), bar->GetStatusText(0), field.GetSize(), "status text");
}

void CheckWithinWorkArea(const wxRect& outer, const char* what)
{
    const wxSize area = WorkArea();
    Check(outer.width <= area.x && outer.height <= area.y,
          wxString::Format("%s, %dx%d, is larger than the work area %dx%d of the screen for %.0f dpi", what,
                           outer.width, outer.height, area.x, area.y, Dpi()));
    // The title bar within reach, wherever the window manager put the window.
    const wxRect real = wxDisplay(0u).GetClientArea();
    Check(!TellsExtents() || real.Contains(outer.GetTopLeft()),
          wxString::Format("%s at %s has its top-left corner outside the work area %s", what, Str(outer), Str(real)));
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

// What the desktop's settings daemon does for a change of Xft/DPI, then
// the wait until both windows have been laid out and placed again: their
// outer rectangles the same over a few looks.
bool ChangeTextResolution(int dpi, wxTopLevelWindow* frame, wxTopLevelWindow* dialog)
{
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", dpi * 1024, NULL);
    wxRect a, b;
    int same = 0;
    for (int look = 0; look < 50 && same < 3; ++look) {
        guitest::WaitFor([] { return false; }, 100);
        if (TellsExtents())
            guitest::SyncWithWindowManager();
        const wxRect na = guitest::OuterRect(frame), nb = dialog ? guitest::OuterRect(dialog) : wxRect();
        same = na == a && nb == b ? same + 1 : 0;
        a = na;
        b = nb;
    }
    Check(same >= 3, wxString::Format("the windows did not settle after the change to %d dpi", dpi));
    return same >= 3;
}

// A desktop panel along the screen's bottom: a dock window that reserves
// its height (a strut), so that the window manager's work area leaves it out.
void StartPanel(int height)
{
#ifdef GDK_WINDOWING_X11
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    const int screen = DefaultScreen(d);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    XSetWindowAttributes attrs = {};
    attrs.background_pixel = 0x303030;
    const Window panel = XCreateWindow(d, RootWindow(d, screen), 0, h - height, w, height, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWBackPixel, &attrs);
    // Where it is, not where the window manager would put a new window.
    XSizeHints hints = {};
    hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints.x = 0;
    hints.y = h - height;
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(d, panel, &hints);
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, panel, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, w - 1};
    XChangeProperty(d, panel, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(d, panel, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(d, panel);
    XFlush(d);
    // Until the window manager's work area leaves the panel out, for up to
    // 20 s: on a loaded 2-core machine openbox has taken over 5 s. The
    // connection stays open, and the panel with it, while the check runs.
    const Atom workarea = XInternAtom(d, "_NET_WORKAREA", False);
    for (int look = 0; look < 800; ++look) {
        Atom got = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, RootWindow(d, screen), workarea, 0, 4, False, XA_CARDINAL, &got, &format, &n, &after,
                               &data) == Success &&
            data) {
            const long height_now = n >= 4 ? reinterpret_cast<long*>(data)[3] : 0;
            XFree(data);
            if (height_now == h - height)
                return;
        }
        wxMilliSleep(25);
    }
    Check(false, wxString::Format("the window manager's work area did not leave out a %d px panel", height));
#else
    wxUnusedVar(height);
#endif
}

// The whole screen, panel included, where there is one to read (X11 with
// a window manager that tells its extents): PREFIX-screen.png.
void ShootScreen()
{
    if (!g_shots || !g_panel || !TellsExtents() || std::getenv("WAYLAND_DISPLAY"))
        return;
    guitest::Flush();
    guitest::SyncWithWindowManager();
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    const std::string file = std::string(g_shots) + "-screen.png";
    Check(shot && gdk_pixbuf_save(shot, file.c_str(), "png", NULL, NULL), wxString::Format("could not save %s", file));
    if (shot)
        g_object_unref(shot);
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
        wxWeakRef<Dialog_Train> dialog;
        for (size_t step = 0; step <= g_changes.size(); ++step) {
            if (step > 0 && !ChangeTextResolution(g_changes[step - 1], frame, dialog))
                break;
            const bool last = step == g_changes.size();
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
            CheckTexts(std::vector<wxWindow*>(panel->GetChildren().begin(), panel->GetChildren().end()), frame);
            CheckStatus(frame->GetStatusBar());
            const int logBottom = RectIn(frame->FindWindow(QuarnFrm::ID_TEXT_LOG), frame).GetBottom();
            const int statusTop = RectIn(frame->GetStatusBar(), frame).GetTop();
            Check(logBottom < statusTop, wxString::Format("the status bar covers the log's last %d px",
                                                          logBottom - statusTop + 1));
            const wxRect outer = OnX11() ? guitest::OuterRect(frame) : frame->GetRect();
            if (TellsExtents()) {
                CheckCentred(outer, wxDisplay(frame).GetClientArea(), "the main window");
                // Grown only where the decoration left too little, and then by
                // exactly what the log lacked.
                // Or, where the screen is too small for it, as tall as the work
                // area, the log keeping a few lines.
                const wxSize designed = MainWindowSize();
                wxWindow* log = frame->FindWindow(QuarnFrm::ID_TEXT_LOG);
                const bool fitted = outer.height < designed.y && outer.height == wxDisplay(frame).GetClientArea().height;
                Check(!fitted || log->GetSize().y >= 4 * log->GetCharHeight(),
                      wxString::Format("the log keeps %d px, fewer than four lines", log->GetSize().y));
                Check(outer.width >= designed.x && (fitted || outer.height >= designed.y),
                      wxString::Format("the main window is smaller than %dx%d: %s", designed.x, designed.y, Str(outer)));
                Check(fitted || outer.height == designed.y || logBottom == statusTop - 1,
                      wxString::Format("the main window grew to %d px tall, with the log %d px clear of the status bar",
                                       outer.height, statusTop - logBottom - 1));
            }
            CheckWithinWorkArea(outer, "the main window");

            if (last)
                Shoot(frame, outer, "main");

            if (step == 0) {
                const size_t before = frame->GetChildren().size();
                if (ActivateTool(frame->GetToolBar(), QuarnFrm::ID_TOOLBUTT_NEWTRAIN) &&
                    frame->GetChildren().size() == before + 1)
                    dialog = dynamic_cast<Dialog_Train*>(frame->GetChildren().back());
            }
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
                const wxRect douter = OnX11() ? guitest::OuterRect(dialog) : dialog->GetRect();
                const bool fitted = TellsExtents() && douter.height < DialogSize().y &&
                                    douter.height == wxDisplay(dialog).GetClientArea().height;
                // A grid made shorter than its table for a small screen scrolls.
                Check(fitted || (grid->IsVisible(0, 0, true) && grid->IsVisible(9, 1, true)), "the grid's table is not whole");
                CheckTexts(std::vector<wxWindow*>{dialog->FindWindow(Dialog_Train::ID_BUTT_SAVE),
                                                  dialog->FindWindow(Dialog_Train::ID_BUTT_RANDOM), grid},
                           dialog);
                for (wxWindow* control : dialog->GetChildren()) {
                    const wxRect r = RectIn(control, dialog);
                    Check(dcontent.Contains(r), wxString::Format("dialog control %d at %s is outside the content area %s",
                                                                 control->GetId(), Str(r), Str(dcontent)));
                }
                if (last) {
                    Shoot(dialog, douter, "dialog");
                    ShootScreen();
                }
                if (TellsExtents()) {
                    CheckCentred(douter, outer, "the dialog");
                    const wxSize designed = DialogSize();
                    Check(douter.width >= designed.x && (fitted || douter.height >= designed.y),
                          wxString::Format("the dialog is smaller than %dx%d: %s", designed.x, designed.y, Str(douter)));
                    Check(fitted || douter.height == designed.y || g.GetBottom() == dcontent.GetBottom(),
                          wxString::Format("the dialog grew to %d px tall, with the grid %d px clear of its bottom",
                                           douter.height, dcontent.GetBottom() - g.GetBottom()));
                }
                CheckWithinWorkArea(douter, "the Training Data window");
                // After the screenshot, which shows the grid as it opens.
                CheckGrid(grid, dialog);
                dialogNote = cutX || cutY ? wxString::Format("grid cut by %d px", std::max(cutX, cutY))
                                          : wxString("grid whole");
                dialogNote += wxString::Format(", content %dx%d, outer %dx%d", dcontent.width, dcontent.height,
                                               douter.width, douter.height);
            }
            g_measured = wxString::Format("%.0f dpi, %s: main content %dx%d, outer %dx%d, tool bar %d px, log %dx%d, %s; dialog %s",
                                          Dpi(), OnX11() ? "X11" : "Wayland", content.width, content.height, outer.width,
                                          outer.height, frame->GetToolBar()->GetSize().y, frame->FindWindow(QuarnFrm::ID_TEXT_LOG)->GetSize().x, frame->FindWindow(QuarnFrm::ID_TEXT_LOG)->GetSize().y,
                                          logBottom < statusTop
                                              ? wxString::Format("log %d px clear of the status bar", statusTop - logBottom - 1)
                                              : wxString::Format("status bar covers %d px of the log", logBottom - statusTop + 1),
                                          dialogNote)
                             .utf8_str()
                             .data();
        }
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
    // --shots PREFIX, --backend x11|wayland (the one the program must have
    // chosen), --texts (print what each text measures), --panel N (a panel
    // N px tall, before the program starts), --changes DPI,DPI,... (text
    // resolutions set one after the other with both windows open, each
    // checked as at the start; the screenshots are of the last)
    const char* backend = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--texts")
            g_texts = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--shots")
            g_shots = argv[i + 1];
        else if (std::string(argv[i]) == "--backend")
            backend = argv[i + 1];
        else if (std::string(argv[i]) == "--panel")
            g_panel = std::atoi(argv[i + 1]);
        else if (std::string(argv[i]) == "--changes")
            for (std::istringstream list(argv[i + 1]); list.good();) {
                std::string dpi;
                std::getline(list, dpi, ',');
                g_changes.push_back(std::atoi(dpi.c_str()));
            }
    }
    if (g_panel)
        StartPanel(g_panel);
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
