#include "text_fit.h"

#ifdef __WXGTK__

#include <gtk/gtk.h>

namespace {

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

}  // namespace

void FitToolBarToTheme(wxToolBar* toolbar)
{
    const wxString css = wxString::Format(
        "toolbar { padding: 0; border-width: 0; min-height: %dpx; }"
        "toolbar button { padding: 0 3px; min-height: 0; min-width: 0; }",
        toolbar->GetMinSize().y);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    AddCssProvider(toolbar->GetHandle(), provider);
    g_object_unref(provider);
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
        // is at least the stock button width.
        GtkWidget* text = child->GetHandle();
        if (button && GTK_IS_BIN(text) && gtk_bin_get_child(GTK_BIN(text)))
            text = gtk_bin_get_child(GTK_BIN(text));
        GtkRequisition least;
        gtk_widget_get_preferred_size(text, &least, NULL);
        wxSize need(least.width, least.height);
        if (button) {
            GtkStyleContext* style = gtk_widget_get_style_context(child->GetHandle());
            GtkBorder border;
            gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
            need += wxSize(border.left + border.right, border.top + border.bottom);
        }
        wxSize size = child->GetSize();
        size.IncTo(need);
        if (size != child->GetSize())
            child->SetSize(size);
    }
}

int ButtonWidthForTheme(int, int gtkWidth)
{
    return gtkWidth;
}

#else

void FitToolBarToTheme(wxToolBar*) {}
void KeepLabelSizes(wxWindow*) {}
void FitToText(wxWindow*) {}
int ButtonWidthForTheme(int width, int) { return width; }

#endif
