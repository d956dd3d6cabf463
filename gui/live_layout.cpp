#include "live_layout.h"

#include <wx/grid.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "first_placement.h"
#include "msw_fit.h"
#include "text_fit.h"
#include "work_area_fit.h"

namespace {

// The windows the layout is set on: the top-level window's children, and a
// panel's, nothing deeper.
template <typename F>
void ForEachLaidOut(wxWindow* window, F f)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || dynamic_cast<wxToolBar*>(child) || dynamic_cast<wxStatusBar*>(child))
            continue;
        f(child);
        if (dynamic_cast<wxPanel*>(child) && !dynamic_cast<wxGrid*>(child))
            ForEachLaidOut(child, f);
    }
}

wxToolBar* ToolBarOf(wxTopLevelWindow* window)
{
    wxFrame* frame = dynamic_cast<wxFrame*>(window);
    return frame ? frame->GetToolBar() : nullptr;
}

#ifdef __WXGTK__
// GTK gives a widget's text the new resolution when it next restyles the
// widget, after this has measured it, and keeps each widget's last measured
// size until the widget itself is queued for a new one (a button's label is
// not, when its button is): both now.
void ForgetMeasures(GtkWidget* widget, gpointer)
{
    if (gtk_widget_has_screen(widget)) {
        const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
        PangoContext* context = gtk_widget_get_pango_context(widget);
        if (dpi > 0 && pango_cairo_context_get_resolution(context) != dpi) {
            pango_cairo_context_set_resolution(context, dpi);
            if (GTK_IS_LABEL(widget))
                pango_layout_context_changed(gtk_label_get_layout(GTK_LABEL(widget)));
        }
    }
    gtk_widget_queue_resize(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), ForgetMeasures, nullptr);
}
#endif

}  // namespace

void LiveLayout::Attach(wxTopLevelWindow* window, wxWindow* scrolling, wxWindow* yielding)
{
    LiveLayout* layout = new LiveLayout(window, scrolling, yielding);
    layout->LayOut();
    window->Centre(wxBOTH);
    FitToWorkArea(window, yielding);
    window->Centre(wxBOTH);
}

LiveLayout::LiveLayout(wxTopLevelWindow* window, wxWindow* scrolling, wxWindow* yielding)
    : m_window(window), m_scrolling(scrolling), m_yielding(yielding), m_size(window->GetSize())
{
    ForEachLaidOut(window, [this](wxWindow* w) {
        m_placed.push_back({w, w->GetRect(), w->GetFont()});
        if (wxGrid* grid = dynamic_cast<wxGrid*>(w))
            m_grids.push_back({grid, grid->GetDefaultColSize(), grid->GetDefaultRowSize(), grid->GetColLabelSize(),
                               grid->GetRowLabelSize(), grid->GetDefaultCellFont()});
    });
    if (wxToolBar* toolbar = ToolBarOf(window)) {
        for (size_t i = 0; i < toolbar->GetToolsCount(); ++i)
            m_tools.push_back(toolbar->GetToolByPos(static_cast<int>(i))->GetNormalBitmap());
        m_toolSize = toolbar->GetToolBitmapSize();
        m_toolBarLeast = toolbar->GetMinSize();
    }
#ifdef __WXGTK__
    m_handler = g_signal_connect_swapped(gtk_widget_get_screen(window->GetHandle()), "notify::resolution",
                                         G_CALLBACK(+[](LiveLayout* self) { self->OnChange(); }), this);
#else
    // wx scales the fonts itself, then this lays the window out for them.
    window->Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        OnChange();
        event.Skip();
    });
#endif
    window->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_window)
            delete this;
        event.Skip();
    });
}

LiveLayout::~LiveLayout()
{
#ifdef __WXGTK__
    if (m_allocated)
        g_signal_handler_disconnect(m_window->GetHandle(), m_allocated);
    g_signal_handler_disconnect(gtk_widget_get_screen(m_window->GetHandle()), m_handler);
#endif
}

void LiveLayout::LayOut()
{
    FitToTextResolution(m_window, m_scrolling);
    ScaleToDpi(m_window, m_scrolling);
    if (wxToolBar* toolbar = ToolBarOf(m_window))
        FitToolBarToTheme(toolbar);
    FitToText(m_window);
    for (wxWindow* child : m_window->GetChildren())
        if (dynamic_cast<wxPanel*>(child) && !dynamic_cast<wxGrid*>(child))
            FitToText(child);
}

void LiveLayout::Restore()
{
#ifdef __WXGTK__
    ForgetMeasures(m_window->GetHandle(), nullptr);
#endif
    // The faces they were built with (msw_fit.h may have changed one); wx
    // keeps the sizes right for the DPI.
    for (const Placed& p : m_placed) {
        if (p.window->GetFont().GetFaceName() != p.font.GetFaceName())
            p.window->SetFont(p.font);
        p.window->SetSize(p.rect);
    }
    for (const GridSizes& g : m_grids) {
        wxGrid* grid = g.grid;
        grid->SetDefaultColSize(g.col, true);
        grid->SetDefaultRowSize(g.row, true);
        grid->SetColLabelSize(g.colLabel);
        grid->SetRowLabelSize(g.rowLabel);
        if (grid->GetDefaultCellFont().GetFaceName() != g.cells.GetFaceName())
            grid->SetDefaultCellFont(g.cells);
    }
    if (wxToolBar* toolbar = ToolBarOf(m_window)) {
        for (size_t i = 0; i < m_tools.size() && i < toolbar->GetToolsCount(); ++i)
            toolbar->SetToolNormalBitmap(toolbar->GetToolByPos(static_cast<int>(i))->GetId(), m_tools[i]);
        toolbar->SetToolBitmapSize(m_toolSize);
        toolbar->SetMinSize(m_toolBarLeast);
        toolbar->Realize();
    }
    m_window->SetSize(m_size);
}

void LiveLayout::LayOutAgain()
{
    const wxRect before = m_window->GetRect();
    Restore();
    LayOut();
    // The status bar took its height from its font when it was built.
    if (wxFrame* frame = dynamic_cast<wxFrame*>(m_window))
        if (wxStatusBar* bar = frame->GetStatusBar()) {
            bar->InvalidateBestSize();
            bar->SetSize(m_window->GetClientSize().x, bar->GetBestSize().y);
        }
    PlaceAgain(m_window, m_yielding, wxPoint(before.x + before.width / 2, before.y + before.height / 2));
}

// Several changes in a row (a settings daemon may send more than one) come
// to one new layout, made once the toolkit has taken the new fonts.
void LiveLayout::OnChange()
{
    if (m_pending)
        return;
    m_pending = true;
#ifdef __WXGTK__
    // GTK computes the styles in the new fonts when it next lays the window
    // out; until then texts measure in the old ones.
    GtkWidget* widget = m_window->GetHandle();
    if (gtk_widget_get_mapped(widget)) {
        auto allocated = +[](GtkWidget* w, GdkRectangle*, LiveLayout* self) {
            g_signal_handler_disconnect(w, self->m_allocated);
            self->m_allocated = 0;
            self->m_window->CallAfter([self] {
                self->m_pending = false;
                self->LayOutAgain();
            });
        };
        m_allocated = g_signal_connect_after(widget, "size-allocate", G_CALLBACK(allocated), this);
        gtk_widget_queue_resize(widget);
        return;
    }
#endif
    m_window->CallAfter([this] {
        m_pending = false;
        LayOutAgain();
    });
}
