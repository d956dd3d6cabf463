// Keyboard-only use of the Training Data dialog: the first focus, and leaving
// the grid by Tab and Ctrl+Tab in the middle of an edit without losing it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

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

namespace {

// How many pixels of a screen row are dark, as the grid's cell cursor is.
int DarkPixels(const wxRect& row)
{
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), row.x, row.y, row.width, 1);
    if (!shot)
        return -1;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    const int step = gdk_pixbuf_get_n_channels(shot);
    int dark = 0;
    for (int x = 0; x < row.width; ++x, p += step)
        dark += p[0] + p[1] + p[2] < 3 * 64;
    g_object_unref(shot);
    return dark;
}

// Entered by Tab, the grid shows its cell cursor on the first cell at once,
// where the screen reader says the focus is, not only after an arrow key.
TEST_F(GridKeys, ShowsTheCellCursorWhenTabbedInto)
{
    ASSERT_TRUE(guitest::RaiseAndWait(dialog));
    wxButton* random = ButtonOf(dialog, Dialog_Train::ID_BUTT_RANDOM);
    random->SetFocus();
    ASSERT_TRUE(guitest::WaitFor([&] { return random->HasFocus(); }));
    const wxRect cell = guitest::CellScreenRect(grid, 0, 0);
    // Just inside the cell's top edge, where the cursor's frame runs.
    const wxRect edge(cell.x + 4, cell.y + 1, cell.width - 8, 1);
    guitest::Flush();
    EXPECT_EQ(DarkPixels(edge), 0) << "a cursor before the grid has the focus";

    guitest::Key(WXK_TAB);
    ASSERT_TRUE(guitest::WaitFor([&] { return InGrid(); }));
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    EXPECT_TRUE(guitest::WaitFor([&] {
        guitest::Flush();
        return DarkPixels(edge) == edge.width;
    })) << DarkPixels(edge)
        << " of " << edge.width << " pixels of the cursor's top edge drawn";
}

}  // namespace
