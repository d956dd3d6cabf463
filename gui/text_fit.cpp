#include "text_fit.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

#include "layout_scale.h"

namespace {

const char kToolBarCss[] = "quarn-toolbar-css";

// The tool bar's style rules go to the bar and every widget inside it, and to
// nothing else.
void AddCssProvider(GtkWidget* widget, gpointer provider)
{
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), AddCssProvider, provider);
}

// Whether a control at `rect` would cover a neighbour it does not cover now.
bool RunsIntoNeighbour(wxWindow* control, const wxRect& rect)
{
    for (wxWindow* other : control->GetParent()->GetChildren())
        if (other != control && !other->IsTopLevel() && other->GetRect().Intersects(rect) &&
            !other->GetRect().Intersects(control->GetRect()))
            return true;
    return false;
}

// Where a control grows to `size`: where it stands, unless it would cover a
// neighbour below or to its right ("Log" over the log in Cantarell 13); then
// up, and if need be also to the left, from its bottom and right edges.
wxRect GrownAwayFromNeighbours(wxWindow* control, const wxSize& size)
{
    const wxRect now = control->GetRect();
    wxRect grown(now.GetPosition(), size);
    if (!RunsIntoNeighbour(control, grown))
        return grown;
    grown.y = now.GetBottom() + 1 - size.y;
    if (!RunsIntoNeighbour(control, grown))
        return grown;
    grown.x = now.GetRight() + 1 - size.x;
    return RunsIntoNeighbour(control, grown) ? wxRect(now.GetPosition(), size) : grown;
}

}  // namespace

void FitToTextResolution(wxTopLevelWindow* window, wxWindow* scrolling)
{
    const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(window->GetHandle()));
    const double scale = dpi > 0 ? dpi / 96 : 1.0;
    if (scale <= 1.0)
        return;
    if (wxFrame* frame = dynamic_cast<wxFrame*>(window)) {
        if (wxToolBar* toolbar = frame->GetToolBar()) {
            const int times = ToolImageMultiple(scale);
            if (times > 1) {
                ScaleToolImages(toolbar, times);
                toolbar->SetToolBitmapSize(toolbar->GetToolBitmapSize() * times);
                toolbar->Realize();
            }
            // FitToolBarToTheme holds the bar to its least height.
            const wxSize least = toolbar->GetMinSize();
            toolbar->SetMinSize(wxSize(Scaled(least.x, scale), Scaled(least.y, scale)));
        }
    }
    ScaleLayout(window, scale, scrolling);
}

void FitToolBarToTheme(wxToolBar* toolbar)
{
    const wxString css = wxString::Format(
        "toolbar { padding: 0; border-width: 0; min-height: %dpx; }"
        "toolbar button { padding: 0 3px; min-height: 0; min-width: 0; }",
        toolbar->GetMinSize().y);
    // One provider per bar, its rules replaced when the layout changes.
    GObject* bar = G_OBJECT(toolbar->GetHandle());
    GtkCssProvider* provider = static_cast<GtkCssProvider*>(g_object_get_data(bar, kToolBarCss));
    const bool added = provider;
    if (!added) {
        provider = gtk_css_provider_new();
        g_object_set_data_full(bar, kToolBarCss, provider, g_object_unref);
    }
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    if (!added)
        AddCssProvider(toolbar->GetHandle(), provider);
    else
        gtk_widget_reset_style(toolbar->GetHandle());
}

void KeepLabelSizes(wxWindow* panel)
{
    for (wxWindow* child : panel->GetChildren())
        if (child->IsKindOf(wxCLASSINFO(wxStaticText)) && child->GetSize() != child->GetMinSize())
            child->SetSize(child->GetMinSize());
}

void FitToText(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        const bool button = child->IsKindOf(wxCLASSINFO(wxButton));
        if (!button && !child->IsKindOf(wxCLASSINFO(wxStaticText)))
            continue;
        // Only the desktop's font can be larger than the layout allowed for.
        if (child->GetFont() != wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))
            continue;
        // GTK's size for the text itself, and for a button its border: the
        // theme's padding gives way first, and wx's best size for a button
        // is at least the stock button width. The natural size, the text on
        // the lines it was written on: a wrapping label's least width is
        // its widest word, which would break "No net yet" over three lines.
        GtkWidget* text = child->GetHandle();
        if (button && GTK_IS_BIN(text) && gtk_bin_get_child(GTK_BIN(text)))
            text = gtk_bin_get_child(GTK_BIN(text));
        GtkRequisition natural;
        gtk_widget_get_preferred_size(text, NULL, &natural);
        wxSize need(natural.width, natural.height);
        if (button) {
            GtkStyleContext* style = gtk_widget_get_style_context(child->GetHandle());
            GtkBorder border;
            gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
            need += wxSize(border.left + border.right, border.top + border.bottom);
        }
        wxSize size = child->GetSize();
        size.IncTo(need);
        if (size != child->GetSize())
            child->SetSize(GrownAwayFromNeighbours(child, size));
    }
}

int ButtonWidthForTheme(int, int gtkWidth)
{
    return gtkWidth;
}

#else

void FitToTextResolution(wxTopLevelWindow*, wxWindow*) {}
void FitToolBarToTheme(wxToolBar*) {}
void KeepLabelSizes(wxWindow*) {}
void FitToText(wxWindow*) {}
int ButtonWidthForTheme(int width, int) { return width; }

#endif
