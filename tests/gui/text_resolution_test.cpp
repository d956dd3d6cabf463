// The layout at the text resolution the desktop serves when a window is
// built: what XSETTINGS' Xft/DPI sets in GTK, set here the same way while
// the program runs. Sizes are the designed ones times resolution / 96,
// worked out by hand, the log's 333 px growing half as much.
#include <gtest/gtest.h>

#include <memory>

#include <gtk/gtk.h>
#include <wx/grid.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "wx_print.h"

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
    {"Dpi144", 144, {593, 806}, {459, 750}, 416, 38, 75, 16},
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

// A window already open keeps the layout it was built with.
TEST(TextResolutionChange, LeavesAnOpenWindowAsItWas)
{
    QuarnFrm* frame = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    SetTextResolution(192);
    EXPECT_EQ(frame->GetSize(), wxSize(395, 593));
    SetTextResolution(96);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

INSTANTIATE_TEST_SUITE_P(Xft, TextResolution, testing::ValuesIn(kResolutions),
                         [](const testing::TestParamInfo<Resolution>& info) { return info.param.name; });

}  // namespace
