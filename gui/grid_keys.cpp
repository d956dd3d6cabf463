#include "grid_keys.h"

namespace {

// The control the keyboard goes to from the grid: the next (or previous)
// sibling, in creation order and round the window, that takes the focus.
// wxGTK's Navigate moves within the grid while its editor has the focus.
wxWindow* SiblingToFocus(wxWindow* from, bool back)
{
    const wxWindowList& siblings = from->GetParent()->GetChildren();
    wxWindowList::compatibility_iterator node = siblings.Find(from);
    for (size_t step = 1; step < siblings.size(); ++step) {
        node = back ? node->GetPrevious() : node->GetNext();
        if (!node)
            node = back ? siblings.GetLast() : siblings.GetFirst();
        wxWindow* sibling = node->GetData();
        if (sibling->IsShown() && sibling->IsEnabled() && sibling->CanAcceptFocusFromKeyboard())
            return sibling;
    }
    return NULL;
}

}  // namespace

void LeaveGridByKeyboard(wxGrid* grid)
{
    grid->SetTabBehaviour(wxGrid::Tab_Wrap);
    // Bound, not in the dialog's event table, which stays as it is. The
    // cell area and the cell editor pass their keys to the grid, so this
    // sees them all, before the grid's own handling.
    grid->Bind(wxEVT_KEY_DOWN, [grid](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.AltDown() || event.MetaDown()) {
            event.Skip();
            return;
        }
        const bool back = event.ShiftDown();
        const bool atEdge = back ? grid->GetGridCursorRow() <= 0 && grid->GetGridCursorCol() <= 0
                                 : grid->GetGridCursorRow() >= grid->GetNumberRows() - 1 &&
                                       grid->GetGridCursorCol() >= grid->GetNumberCols() - 1;
        wxWindow* next = event.ControlDown() || atEdge ? SiblingToFocus(grid, back) : NULL;
        if (!next) {
            event.Skip();
            return;
        }
        // Ending the edit keeps what was typed, and hands the focus to the
        // cell area; from there it goes on.
        grid->DisableCellEditControl();
        next->SetFocus();
    });
}
