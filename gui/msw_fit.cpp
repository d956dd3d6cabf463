#include "msw_fit.h"

#ifdef __WXMSW__

#include <wx/grid.h>

namespace {

int Scaled(int pixels, double scale)
{
    return wxRound(pixels * scale);
}

void ScaleGrid(wxGrid* grid, double scale)
{
    grid->SetDefaultColSize(Scaled(grid->GetDefaultColSize(), scale), true);
    grid->SetDefaultRowSize(Scaled(grid->GetDefaultRowSize(), scale), true);
    grid->SetColLabelSize(Scaled(grid->GetColLabelSize(), scale));
    grid->SetRowLabelSize(Scaled(grid->GetRowLabelSize(), scale));
}

// wxMSW takes a tool bitmap size in pixels at the current DPI, the 16 x 16
// the frame asks for as 11 x 11 at 150 %, and clips the images to it; the
// size of the tools' own images, scaled, is the size meant.
void ScaleToolBar(wxToolBar* toolbar, double scale)
{
    wxSize images;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i)
        images.IncTo(toolbar->GetToolByPos(static_cast<int>(i))->GetNormalBitmap().GetSize());
    toolbar->SetToolBitmapSize(wxSize(Scaled(images.x, scale), Scaled(images.y, scale)));
    toolbar->Realize();
}

// The frame places its bars itself, and a grid's own windows follow the grid.
void ScaleChildren(wxWindow* parent, double scale)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || wxDynamicCast(child, wxToolBar) || wxDynamicCast(child, wxStatusBar))
            continue;
        const wxRect r = child->GetRect();
        child->SetSize(Scaled(r.x, scale), Scaled(r.y, scale), Scaled(r.width, scale), Scaled(r.height, scale));
        if (wxGrid* grid = wxDynamicCast(child, wxGrid))
            ScaleGrid(grid, scale);
        else if (wxDynamicCast(child, wxPanel))
            ScaleChildren(child, scale);
    }
}

}  // namespace

void ScaleToDpi(wxTopLevelWindow* window)
{
    const double scale = window->GetDPIScaleFactor();
    if (scale == 1.0)
        return;
    ScaleChildren(window, scale);
    if (wxFrame* frame = wxDynamicCast(window, wxFrame))
        if (wxToolBar* toolbar = frame->GetToolBar())
            ScaleToolBar(toolbar, scale);
    const wxSize size = window->GetSize();
    window->SetSize(Scaled(size.x, scale), Scaled(size.y, scale));
    window->Centre(wxBOTH);
}

#else

void ScaleToDpi(wxTopLevelWindow*)
{
}

#endif
