/*
 * Enlarges a window laid out in fixed pixels: first the children and grids, then the outer size,
 * less the height the scrolling control did not take. Tool images grow separately, by whole
 * multiples. Both start from the current sizes, so repeated calls compound unless the originals
 * are restored first.
 */
#include "layout_scale.h"

#include <wx/grid.h>

namespace {

void ScaleGrid(wxGrid* grid, double scale)
{
    // With true, existing columns are resized too, not only the default for new ones.
    grid->SetDefaultColSize(Scaled(grid->GetDefaultColSize(), scale), true);
    grid->SetDefaultRowSize(Scaled(grid->GetDefaultRowSize(), scale), true);
    grid->SetColLabelSize(Scaled(grid->GetColLabelSize(), scale));
    grid->SetRowLabelSize(Scaled(grid->GetRowLabelSize(), scale));
}

// Returns the height the scrolling control gave up against the full scale.
int ScaleChildren(wxWindow* parent, double scale, wxWindow* scrolling)
{
    int given = 0;
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || dynamic_cast<wxToolBar*>(child) || dynamic_cast<wxStatusBar*>(child))
            continue;
        // Relative to the parent, so a panel's own offset is not scaled into its children again.
        const wxRect r = child->GetRect();
        int height = Scaled(r.height, scale);
        if (child == scrolling) {
            // At 1.25 a log of 333 pixels becomes 375 instead of 416 and gives up 41; a window of
            // 593 then ends at 741 - 41 = 700.
            const int half = Scaled(r.height, (1 + scale) / 2);
            given += height - half;
            height = half;
        }
        child->SetSize(Scaled(r.x, scale), Scaled(r.y, scale), Scaled(r.width, scale), height);
        // A grid's own windows follow the grid.
        if (wxGrid* grid = dynamic_cast<wxGrid*>(child))
            ScaleGrid(grid, scale);
        else if (dynamic_cast<wxPanel*>(child))
            given += ScaleChildren(child, scale, scrolling);
    }
    return given;
}

}  // namespace

int Scaled(int pixels, double scale)
{
    return wxRound(pixels * scale);
}

void ScaleLayout(wxTopLevelWindow* window, double scale, wxWindow* scrolling)
{
    const int given = ScaleChildren(window, scale, scrolling);
    const wxSize size = window->GetSize();
    window->SetSize(Scaled(size.x, scale), Scaled(size.y, scale) - given);
}

int ToolImageMultiple(double scale)
{
    // 1.25 gives 1, 1.5 gives 2 and 2.4 gives 2.
    return scale >= 1.5 ? wxRound(scale) : 1;
}

void ScaleToolImages(wxToolBar* toolbar, int times)
{
    if (times <= 1)
        return;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
        wxImage image = tool->GetNormalBitmap().ConvertToImage();
        image.Rescale(image.GetWidth() * times, image.GetHeight() * times, wxIMAGE_QUALITY_NEAREST);
        toolbar->SetToolNormalBitmap(tool->GetId(), wxBitmap(image));
    }
}
