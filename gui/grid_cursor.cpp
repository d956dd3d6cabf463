#include "grid_cursor.h"

void ShowCursorOnFocus(wxGrid* grid)
{
    auto show = [grid](wxFocusEvent& event) {
        event.Skip();
        if (grid->GetNumberRows() == 0 || grid->GetNumberCols() == 0)
            return;
        if (grid->GetGridCursorRow() < 0 || grid->GetGridCursorCol() < 0)
            grid->SetGridCursor(0, 0);
        // After the toolkit's own handling of the focus.
        grid->CallAfter([grid] { grid->GetGridWindow()->Refresh(); });
    };
    // The focus may land on the grid or on its cell area.
    grid->Bind(wxEVT_SET_FOCUS, show);
    grid->GetGridWindow()->Bind(wxEVT_SET_FOCUS, show);
}
