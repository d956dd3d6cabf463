// The Training Data dialog, opened as the user opens it: with the main window's tool.
#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/wx.h>

#include "designed_layout.h"
#include "main_window_fixture.h"

#include "images/Dialog_Train_XPM.xpm"

namespace {

using guitest::Cells;
using guitest::CellScreenRect;
using guitest::GridOf;

// Drives the open Training Data dialog with simulated clicks and keys, and checks its looks, its
// children, its grid and how it closes against the layout table and fixed values. The tests share
// the fixture's dialog and grid, and those that click or type call MoveAside first. Input takes
// effect only as events are handled, so the tests wait for a visible result before going on. Cell
// contents are compared as one flat list, which also reveals changes in cells nobody touched.
class TrainingDataDialog : public guitest::DialogTest
{
protected:
    // Moves the dialog clear of the main window so that clicks land on it.
    void MoveAside()
    {
        ASSERT_TRUE(MoveAndRaise(dialog, wxPoint(420, 0))) << guitest::Describe(dialog).utf8_str().data();
    }

    // Clicks the middle of the cell, types, and reports whether the grid ended up holding exactly
    // that text. It waits for the grid cursor to arrive before typing, since keys sent earlier
    // could go to the cell that was current before.
    bool TypeIntoCell(int row, int col, const char* text)
    {
        guitest::RaiseAndWait(dialog);
        const wxRect r = CellScreenRect(grid, row, col);
        guitest::ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        if (!guitest::WaitFor([&] { return grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col; }))
            return false;
        guitest::Type(text);
        // Return closes the cell editor and commits its text; until then the grid still reports
        // the old value.
        guitest::Key(WXK_RETURN);
        const wxString expected = wxString::FromUTF8(text);
        return guitest::WaitFor([&] { return grid->GetCellValue(row, col) == expected; });
    }
};

wxPoint Centre(const wxRect& r)
{
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

TEST_F(TrainingDataDialog, OpensTitledWithItsIconAndStyle)
{
    EXPECT_EQ(dialog->GetTitle(), "Training Data");
    EXPECT_EQ(dialog->GetId(), 1);
    EXPECT_EQ(dialog->GetParent(), frame.get());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());

    ASSERT_EQ(dialog->GetIcons().GetIconCount(), 1u);
    // The dialog's icon and the XPM take the same route through wxBitmap to wxImage, so equal
    // pictures give equal bytes.
    const wxImage icon = wxBitmap(dialog->GetIcons().GetIconByIndex(0)).ConvertToImage();
    const wxImage emblem = wxBitmap(Dialog_Train_XPM).ConvertToImage();
    ASSERT_TRUE(icon.IsOk());
    ASSERT_EQ(icon.GetSize(), emblem.GetSize());
    // wxImage keeps three bytes of RGB per pixel, hence the factor 3. The sizes must be known
    // equal by now, or memcmp could read past the smaller buffer. A mask or alpha channel is not
    // compared.
    EXPECT_EQ(0, memcmp(icon.GetData(), emblem.GetData(), 3 * emblem.GetWidth() * emblem.GetHeight()));

    // Minimisable and closable, neither resizable nor maximisable.
    EXPECT_TRUE(dialog->HasFlag(wxCAPTION));
    EXPECT_TRUE(dialog->HasFlag(wxSYSTEM_MENU));
    EXPECT_TRUE(dialog->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(guitest::IsResizableByUser(dialog));
    // The style flags above show what the dialog asked for; these action names are the window
    // manager's side of it.
    const wxString actions = guitest::AllowedActions(dialog);
    EXPECT_TRUE(actions.Contains("_NET_WM_ACTION_MINIMIZE")) << actions;
    EXPECT_TRUE(actions.Contains("_NET_WM_ACTION_CLOSE")) << actions;
    EXPECT_FALSE(actions.Contains("_NET_WM_ACTION_RESIZE")) << actions;
    EXPECT_FALSE(actions.Contains("_NET_WM_ACTION_MAXIMIZE")) << actions;
    // Command events of the dialog stop at the dialog.
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
}

TEST_F(TrainingDataDialog, IsAtItsOuterSizeCentredOverTheMainWindow)
{
    const wxSize size = layout::TrainingDialog().size;
    EXPECT_EQ(dialog->GetSize(), size) << "outer size as the toolkit sees it";
    const wxRect outer = guitest::OuterRect(dialog);
    EXPECT_EQ(outer.GetSize(), size) << "outer size as the window manager drew it";

    const wxPoint mine = Centre(outer);
    const wxPoint main = Centre(guitest::OuterRect(frame));
    // Halving rounds down, so a correctly centred dialog can be a pixel off: over a main window at
    // 0, 400 wide, a dialog 253 wide stands at 73, and the centres come out as 199 and 200.
    EXPECT_LE(std::abs(mine.x - main.x), 1) << "dialog centre x " << mine.x << ", main window " << main.x;
    EXPECT_LE(std::abs(mine.y - main.y), 1) << "dialog centre y " << mine.y << ", main window " << main.y;
}

TEST_F(TrainingDataDialog, HasItsChildrenInCreationOrder)
{
    const std::vector<layout::Row> rows = layout::DialogControls();
    const wxWindowList& children = dialog->GetChildren();
    // The loop indexes rows by child, so unequal counts have to stop the test here.
    ASSERT_EQ(children.size(), rows.size());
    size_t i = 0;
    for (wxWindow* child : children) {
        // The increment comes before the trace below, which therefore counts children from 1.
        const layout::Row& row = rows[i++];
        SCOPED_TRACE(testing::Message() << "child " << i << ", " << row.name);
        EXPECT_TRUE(child->IsKindOf(layout::ClassOf(row.kind))) << child->GetClassInfo()->GetClassName();
        EXPECT_EQ(child->GetId(), row.id);
        if (row.kind == layout::Kind::Button) {
            EXPECT_EQ(child->GetLabel(), row.text);
        }
        EXPECT_EQ(child->GetPosition(), row.pos);
        // The size must match exactly here, with no allowance for text that needs more room.
        EXPECT_EQ(child->GetSize(), row.SizeOnGtk());
        // Each child fits in the client area.
        EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(child->GetRect())) << "client size "
                                                                                << dialog->GetClientSize().x << "x" << dialog->GetClientSize().y;
    }
}

TEST_F(TrainingDataDialog, TabMovesFromSaveToRandomToTheGrid)
{
    MoveAside();
    // The click gives Save the keyboard focus, a known starting point for the Tab presses.
    guitest::Click(guitest::ButtonOf(dialog, Dialog_Train::ID_BUTT_SAVE));
    wxButton* save = guitest::ButtonOf(dialog, Dialog_Train::ID_BUTT_SAVE);
    ASSERT_TRUE(guitest::WaitFor([&] { return save->HasFocus(); }));
    guitest::Key(WXK_TAB);
    EXPECT_TRUE(guitest::WaitFor([&] { return guitest::ButtonOf(dialog, Dialog_Train::ID_BUTT_RANDOM)->HasFocus(); }));
    guitest::Key(WXK_TAB);
    EXPECT_TRUE(guitest::WaitFor([&] {
        wxWindow* f = wxWindow::FindFocus();
        // wxGrid is built of several child windows and may pass the focus to one of them, so the
        // grid or a direct child of it counts.
        return f && (f == grid || f->GetParent() == grid);
    }));
}

TEST_F(TrainingDataDialog, GridIsTenByTwoWithTheGivenSizesFontAndLabels)
{
    EXPECT_EQ(grid->GetNumberRows(), 10);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetDefaultColSize(), 50);
    EXPECT_EQ(grid->GetDefaultRowSize(), 25);
    EXPECT_EQ(grid->GetColLabelSize(), 50);
    EXPECT_EQ(grid->GetRowLabelSize(), 25);
    // The defaults say nothing about a row or column given a size of its own, so each one is
    // measured too.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(grid->GetColSize(c), 50) << "column " << c;
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(grid->GetRowSize(r), 25) << "row " << r;
    EXPECT_TRUE(grid->HasFlag(wxVSCROLL));
    EXPECT_TRUE(grid->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectCells);

    const char* const colLabels[] = {"A", "B"};
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(grid->GetColLabelValue(c), colLabels[c]);
    // Row labels count from 1: row 0 reads "1" and row 9 reads "10".
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(grid->GetRowLabelValue(r), wxString::Format("%d", r + 1));

    const wxFont font = grid->GetFont();
    EXPECT_EQ(font.GetFaceName(), "Courier");
    EXPECT_EQ(font.GetPointSize(), 8);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
    EXPECT_TRUE(font == wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Courier"));

    // The whole table is on view without scrolling.
    EXPECT_TRUE(grid->IsVisible(9, 1, true));
    // The visible area is a rectangle, so with the first and last cells both wholly in view,
    // everything between them is too.
    EXPECT_TRUE(grid->IsVisible(0, 0, true));
}

TEST_F(TrainingDataDialog, CellsStartEmptyAndAcceptWhateverIsTyped)
{
    // Twenty is ten rows of two columns.
    EXPECT_EQ(Cells(grid), std::vector<wxString>(20));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_FALSE(grid->IsReadOnly(r, c)) << r << "," << c;

    struct Typed
    {
        int row, col;
        const char* text;
    };
    const Typed typed[] = {
        // clang-format off
        {0, 0, "1"}, {0, 1, "abc"}, {4, 0, "0.25"}, {5, 1, "x y"}, {8, 1, "-1e3"}, {9, 0, "#!%"},
        // clang-format on
    };
    MoveAside();
    std::vector<wxString> expected(20);
    for (const Typed& t : typed) {
        SCOPED_TRACE(testing::Message() << "cell " << t.row << "," << t.col);
        ASSERT_TRUE(TypeIntoCell(t.row, t.col, t.text));
        // The list runs row by row with two cells to a row, so cell 5,1 is entry 11 and cell 9,0
        // is entry 18.
        expected[t.row * 2 + t.col] = t.text;
        // Comparing the whole grid after each entry also shows text that strayed into another cell
        // or wiped an earlier one.
        EXPECT_EQ(Cells(grid), expected);
    }
    // The single line comes from opening the dialog; typing must add none.
    EXPECT_EQ(Log()->GetValue(), "Pressed New Training Data\n");
}

TEST_F(TrainingDataDialog, SaveAndRandomChangeNothing)
{
    MoveAside();
    ASSERT_TRUE(TypeIntoCell(2, 1, "42"));
    // Taken after a value is typed, so that clearing the grid would show up as well as filling it.
    const std::vector<wxString> cells = Cells(grid);
    const wxString log = Log()->GetValue();
    // A message box or second dialog opened by a button would raise this count.
    const size_t windows = wxTopLevelWindows.size();

    // Any button event that reaches the main window would show up here.
    int reachedFrame = 0;
    auto frameSpy = [&reachedFrame](wxCommandEvent& e) {
        ++reachedFrame;
        // Skip lets the event travel on as if the spy were not there.
        e.Skip();
    };
    frame->Bind(wxEVT_BUTTON, frameSpy);

    // Save comes twice so that it is also tried after Random.
    const int buttons[] = {Dialog_Train::ID_BUTT_SAVE, Dialog_Train::ID_BUTT_RANDOM, Dialog_Train::ID_BUTT_SAVE};
    for (int id : buttons) {
        SCOPED_TRACE(testing::Message() << "button " << id);
        wxButton* b = guitest::ButtonOf(dialog, id);
        int clicked = 0;
        auto spy = [&clicked](wxCommandEvent& e) {
            ++clicked;
            e.Skip();
        };
        b->Bind(wxEVT_BUTTON, spy);
        guitest::Click(b);
        EXPECT_TRUE(guitest::WaitFor([&] { return clicked == 1; })) << "the click did not reach the button";
        // Unbind matches a functor by its address, so it needs the same spy object that was bound.
        // It must run before clicked, which the spy refers to, goes out of scope.
        b->Unbind(wxEVT_BUTTON, spy);
        // Whatever else the click might have set off has run.
        guitest::Flush();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(Cells(grid), cells);
        EXPECT_EQ(Log()->GetValue(), log);
        EXPECT_EQ(wxTopLevelWindows.size(), windows);
    }
    EXPECT_EQ(reachedFrame, 0);
    frame->Unbind(wxEVT_BUTTON, frameSpy);
}

struct DialogCloseRoute
{
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*request)(Dialog_Train* d);
};

TEST_F(TrainingDataDialog, EveryCloseRequestDestroysItAndAFreshOneIsEmpty)
{
    const DialogCloseRoute routes[] = {
        {"window manager", [](Dialog_Train* d) { EXPECT_TRUE(guitest::RequestCloseByWindowManager(d)); }},
        {"vetoable close", [](Dialog_Train* d) { EXPECT_TRUE(d->Close(false)); }},
        {"forced close", [](Dialog_Train* d) { EXPECT_TRUE(d->Close(true)); }},
    };
    wxString log = Log()->GetValue();
    for (const DialogCloseRoute& route : routes) {
        SCOPED_TRACE(route.name);
        MoveAside();
        ASSERT_TRUE(TypeIntoCell(1, 0, "typed"));
        bool destroyEvent = false;
        dialog->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
            // Destroy events propagate to parents, so those of the buttons and the grid can arrive
            // here too; only the dialog's own may set the flag.
            if (e.GetEventObject() == dialog.get())
                destroyEvent = true;
            e.Skip();
        });
        route.request(dialog);
        // wxWidgets defers deleting a closed top-level window until events are processed, so the
        // test waits for the dialog reference to become null.
        EXPECT_TRUE(guitest::WaitFor([&] { return !dialog; })) << "still there";
        EXPECT_TRUE(destroyEvent);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(Log()->GetValue(), log);

        dialog = OpenDialogWithTool();
        ASSERT_TRUE(dialog);
        // The old grid went with its dialog, so the pointer has to be fetched again before the
        // next round types into it.
        grid = GridOf(dialog);
        // Each reopening logs one line, so the expected log grows with every route.
        log += "Pressed New Training Data\n";
        EXPECT_EQ(Cells(grid), std::vector<wxString>(20)) << "nothing typed before survives";
    }
}

}  // namespace
