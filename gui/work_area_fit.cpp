#include "work_area_fit.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/grid.h>

namespace {

// A few lines, so that the control still reads as what it is: for a grid
// its labels and four rows, for the log four lines and a scroll bar.
int LeastHeight(wxWindow* control)
{
    const int bar = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, control);
    const int frame = control->GetSize().y - control->GetClientSize().y;
    if (wxGrid* grid = dynamic_cast<wxGrid*>(control))
        return grid->GetColLabelSize() + 4 * grid->GetDefaultRowSize() + std::max(bar, 0) + frame;
    return 4 * control->GetCharHeight() + std::max(bar, 0) + frame + 8;
}

}  // namespace

bool FitToWorkArea(wxTopLevelWindow* window, wxWindow* yielding)
{
    if (!yielding)
        return false;
    const wxRect area = wxDisplay(window).GetClientArea();
    const wxSize size = window->GetSize();
    const wxSize now = yielding->GetSize();
    const int give = std::min(size.y - area.height, now.y - LeastHeight(yielding));
    if (give <= 0)
        return false;
    yielding->SetSize(now.x, now.y - give);
    window->SetSize(size.x, size.y - give);
    return true;
}

wxPoint WithinArea(const wxPoint& position, const wxSize& size, const wxRect& area)
{
    wxPoint p = position;
    p.x = std::max(std::min(p.x, area.GetRight() + 1 - size.x), area.x);
    p.y = std::max(std::min(p.y, area.GetBottom() + 1 - size.y), area.y);
    return p;
}
