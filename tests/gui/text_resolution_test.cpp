// The layout at the text resolution the desktop serves when a window is
// built: what XSETTINGS' Xft/DPI sets in GTK, set here the same way while
// the program runs. Sizes are the designed ones times resolution / 96,
// worked out by hand, the log's 333 px growing half as much; the tool
// images from 1.5 times at the nearest whole multiple.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <gtk/gtk.h>
#include <wx/grid.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "wx_print.h"
#include "main_window_fixture.h"

namespace {

struct Resolution
{
    const char* name;
    int dpi;
    wxSize main;  // outer size asked for
    wxSize dialog;
    int log;       // the log's height
    int row, col;  // the grid's row height and column width
    int tool;      // the tool images' side
};

const Resolution kResolutions[] = {
    {"Dpi96", 96, {395, 593}, {306, 500}, 333, 25, 50, 16},
    {"Dpi120", 120, {494, 700}, {383, 625}, 375, 31, 63, 16},
    {"Dpi144", 144, {593, 806}, {459, 750}, 416, 38, 75, 32},
    {"Dpi192", 192, {790, 1020}, {612, 1000}, 500, 50, 100, 32},
};

// What the desktop's settings daemon does for a change of Xft/DPI.
void SetTextResolution(int dpi)
{
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", dpi * 1024, NULL);
}

class TextResolution : public testing::TestWithParam<Resolution>
{
protected:
    void TearDown() override { SetTextResolution(96); }
};

TEST_P(TextResolution, WindowsBuiltAfterTheChangeTakeItsLayout)
{
    const Resolution& r = GetParam();
    SetTextResolution(r.dpi);
    ASSERT_DOUBLE_EQ(gdk_screen_get_resolution(gdk_screen_get_default()), r.dpi);

    QuarnFrm* frame = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    EXPECT_EQ(frame->GetSize(), r.main);
    EXPECT_EQ(frame->FindWindow(QuarnFrm::ID_TEXT_LOG)->GetSize().y, r.log);
    EXPECT_EQ(frame->GetToolBar()->GetToolByPos(0)->GetNormalBitmap().GetSize(), wxSize(r.tool, r.tool));

    Dialog_Train* dialog = new Dialog_Train(frame, 1, wxT("Training Data"), wxDefaultPosition, wxDefaultSize,
                                            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxVSCROLL);
    EXPECT_EQ(dialog->GetSize(), r.dialog);
    wxGrid* grid = wxDynamicCast(dialog->FindWindow(Dialog_Train::ID_GRID_TRAIN), wxGrid);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetRowSize(9), r.row);
    EXPECT_EQ(grid->GetColSize(1), r.col);
    EXPECT_EQ(grid->GetRowLabelSize(), r.row);
    EXPECT_EQ(grid->GetColLabelSize(), r.col);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// Where each window the layout sets lies, and the sizes it gives: what a
// window opened at the resolution has, to compare an open one with.
struct Layout
{
    std::vector<wxRect> controls;
    std::vector<int> grid;  // row and column sizes, label sizes
    wxSize tool;
    int toolBar = 0;
};

bool operator==(const Layout& a, const Layout& b)
{
    return a.controls == b.controls && a.grid == b.grid && a.tool == b.tool && a.toolBar == b.toolBar;
}

Layout LayoutOf(wxTopLevelWindow* window)
{
    Layout l;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || dynamic_cast<wxToolBar*>(child) || dynamic_cast<wxStatusBar*>(child))
            continue;
        if (wxGrid* grid = dynamic_cast<wxGrid*>(child)) {
            // Its height is the one that gives way to a small screen.
            l.controls.push_back(wxRect(grid->GetPosition(), wxSize(grid->GetSize().x, 0)));
            l.grid = {grid->GetRowSize(9), grid->GetColSize(1), grid->GetRowLabelSize(), grid->GetColLabelSize()};
        } else if (dynamic_cast<wxPanel*>(child)) {
            for (wxWindow* control : child->GetChildren())
                l.controls.push_back(control->GetRect());
        }
    }
    if (wxFrame* frame = dynamic_cast<wxFrame*>(window)) {
        l.tool = frame->GetToolBar()->GetToolByPos(0)->GetNormalBitmap().GetSize();
        l.toolBar = frame->GetToolBar()->GetMinSize().y;
    }
    return l;
}

class TextResolutionChange : public guitest::MainWindowTest
{
protected:
    void TearDown() override
    {
        SetTextResolution(96);
        guitest::MainWindowTest::TearDown();
    }
};

// A change while the windows are open lays each out as a window opened
// after it would be, over and over and back, with what the user typed,
// the log, the selection and the focus left as they were.
TEST_F(TextResolutionChange, LaysOpenWindowsOutAsNewOnesAndKeepsTheirText)
{
    Dialog_Train* dialog = OpenDialogWithTool();
    ASSERT_TRUE(dialog);
    wxGrid* grid = guitest::GridOf(dialog);
    grid->SetCellValue(3, 1, "0.125");
    wxTextCtrl* field = Text(QuarnFrm::ID_EDIT_BIAS);
    field->ChangeValue("-0.75 typed");
    *Log() << "Pressed Train\nPressed Test\n";
    Log()->SetSelection(8, 13);
    // The dialog, just opened, is the active window.
    wxButton* random = guitest::ButtonOf(dialog, Dialog_Train::ID_BUTT_RANDOM);
    random->SetFocus();
    ASSERT_TRUE(guitest::WaitFor([&] { return random->HasFocus(); }));
    const wxString log = Log()->GetValue();

    for (const Resolution& r : {kResolutions[1], kResolutions[2], kResolutions[0], kResolutions[3],
                                kResolutions[0], kResolutions[2], kResolutions[1], kResolutions[0]}) {
        SCOPED_TRACE(r.name);
        SetTextResolution(r.dpi);
        std::unique_ptr<QuarnFrm> newFrame(guitest::NewMainWindow());
        std::unique_ptr<Dialog_Train> newDialog(new Dialog_Train(
            newFrame.get(), 1, wxT("Training Data"), wxDefaultPosition, wxDefaultSize,
            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxVSCROLL));
        const Layout wantMain = LayoutOf(newFrame.get()), wantDialog = LayoutOf(newDialog.get());
        newDialog.reset();
        newFrame.reset();
        EXPECT_TRUE(guitest::WaitFor([&] { return LayoutOf(frame) == wantMain && LayoutOf(dialog) == wantDialog; }));
        guitest::Flush();
        for (size_t i = 0; i < wantMain.controls.size(); ++i)
            EXPECT_EQ(LayoutOf(frame).controls[i], wantMain.controls[i]) << "main window control " << i;
        EXPECT_EQ(LayoutOf(frame).tool, wxSize(r.tool, r.tool));
        EXPECT_EQ(LayoutOf(dialog).grid, wantDialog.grid);
        EXPECT_EQ(grid->GetRowSize(9), r.row);
        // Where the screen holds it, the outer size is a new window's.
        EXPECT_TRUE(guitest::WaitFor([&] { return guitest::OuterRect(frame).GetSize() == r.main; }))
            << guitest::Describe(frame).utf8_str().data();
        EXPECT_EQ(Log()->GetSize().y, r.log);

        EXPECT_EQ(field->GetValue(), "-0.75 typed");
        EXPECT_EQ(Log()->GetValue(), log);
        long from = 0, to = 0;
        Log()->GetSelection(&from, &to);
        EXPECT_EQ(from, 8);
        EXPECT_EQ(to, 13);
        EXPECT_EQ(grid->GetCellValue(3, 1), "0.125");
        EXPECT_TRUE(random->HasFocus());
    }
}

INSTANTIATE_TEST_SUITE_P(Xft, TextResolution, testing::ValuesIn(kResolutions),
                         [](const testing::TestParamInfo<Resolution>& info) { return info.param.name; });

}  // namespace
