// Keyboard-only use of the Training Data dialog: the first focus, and leaving
// the grid by Tab and Ctrl+Tab in the middle of an edit without losing it.
#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/wx.h>

#include "main_window_fixture.h"

namespace {

using guitest::ButtonOf;
using guitest::GridOf;

class GridKeys : public guitest::DialogTest
{
protected:
    bool InGrid() const
    {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == grid)
                return true;
        return false;
    }

    // Puts the cursor on a cell with the keyboard focus in the grid, as a
    // keyboard user finds it after arrowing there.
    bool FocusCell(int row, int col)
    {
        if (!guitest::RaiseAndWait(dialog))
            return false;
        grid->SetFocus();
        grid->GoToCell(row, col);
        return guitest::WaitFor([&] {
            return InGrid() && grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col;
        });
    }
};

TEST_F(GridKeys, DialogOpensWithTheFocusOnSave)
{
    wxButton* save = ButtonOf(dialog, Dialog_Train::ID_BUTT_SAVE);
    EXPECT_TRUE(guitest::WaitFor([&] { return save->HasFocus(); }))
        << "focus on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetLabel() : wxString("nothing"));
}

struct LeaveCase
{
    const char* name;
    // clang-format off
    int row, col;       // the cell being edited
    int modifiers;      // with Tab
    int focusId;        // where the focus goes: a button, or 0 for a cell of the grid
    // clang-format on
    int nextRow, nextCol;  // the cursor's cell when the focus stays in the grid
};

const LeaveCase kLeaveCases[] = {
    {"CtrlTabFromFirstCell", 0, 0, wxMOD_CONTROL, Dialog_Train::ID_BUTT_SAVE, 0, 0},
    {"CtrlTabFromMiddle", 4, 1, wxMOD_CONTROL, Dialog_Train::ID_BUTT_SAVE, 4, 1},
    {"CtrlShiftTabFromMiddle", 2, 1, wxMOD_CONTROL | wxMOD_SHIFT, Dialog_Train::ID_BUTT_RANDOM, 2, 1},
    {"TabFromLastCell", 9, 1, wxMOD_NONE, Dialog_Train::ID_BUTT_SAVE, 9, 1},
    {"ShiftTabFromFirstCell", 0, 0, wxMOD_SHIFT, Dialog_Train::ID_BUTT_RANDOM, 0, 0},
    // Inside the grid Tab goes cell by cell, row after row.
    {"TabToNextCell", 0, 0, wxMOD_NONE, 0, 0, 1},
    {"TabToNextRow", 3, 1, wxMOD_NONE, 0, 4, 0},
    {"ShiftTabToPreviousRow", 3, 0, wxMOD_SHIFT, 0, 2, 1},
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeavingTheGrid : public GridKeys, public testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingTheGrid, KeepsWhatWasTyped)
{
    const LeaveCase& c = GetParam();
    ASSERT_TRUE(FocusCell(c.row, c.col));
    guitest::Type("typed");
    ASSERT_TRUE(guitest::WaitFor([&] { return grid->IsCellEditControlShown(); })) << "typing opened no editor";

    guitest::Key(WXK_TAB, c.modifiers);
    if (c.focusId) {
        wxButton* target = ButtonOf(dialog, c.focusId);
        EXPECT_TRUE(guitest::WaitFor([&] { return target->HasFocus(); })) << "focus not on " << target->GetLabel();
    } else {
        // clang-format off
        EXPECT_TRUE(guitest::WaitFor([&] {
            return !grid->IsCellEditControlShown() && grid->GetGridCursorRow() == c.nextRow &&
                   grid->GetGridCursorCol() == c.nextCol;
        })) << "cursor at " << grid->GetGridCursorRow() << "," << grid->GetGridCursorCol();
        // clang-format on
        EXPECT_TRUE(InGrid());
    }
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(grid->GetCellValue(c.row, c.col), "typed");
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingTheGrid, testing::ValuesIn(kLeaveCases),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

}  // namespace
