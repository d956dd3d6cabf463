// The GTK fit-up's rule for text, on controls beyond the designed ones: a
// label in the desktop's font grows to its text as written, on one line.
#include <gtest/gtest.h>

#include <wx/wx.h>

#include "frm.h"
#include "main_window_fixture.h"
#include "text_fit.h"

namespace {

struct NewLabel
{
    const char* name;
    const char* text;
};

void PrintTo(const NewLabel& c, std::ostream* os)
{
    *os << c.name;
}

const NewLabel kNewLabels[] = {
    {"TwoWords", "No net"},
    {"ThreeWords", "No net yet"},
    {"LongerWords", "Training data missing"},
};

class LabelOnPanel : public guitest::MainWindowTest, public testing::WithParamInterface<NewLabel>
{
};

// Placed where the main window's panel has room below the buttons, half as
// wide as its text, then fitted as the window fits its own.
TEST_P(LabelOnPanel, GrowsToItsTextOnOneLine)
{
    wxWindow* panel = Find(QuarnFrm::ID_PANEL_MAIN);
    ASSERT_NE(panel, nullptr);
    wxStaticText* label = new wxStaticText(panel, wxID_ANY, GetParam().text, wxPoint(220, 95), wxSize(10, 10));
    const wxSize line = guitest::TextNeed(label);  // one line: the text holds no line break
    const wxSize designed(line.x / 2, line.y);
    label->SetSize(designed);
    FitToText(panel);
    EXPECT_EQ(label->GetSize(), line) << "designed " << testing::PrintToString(designed);
    EXPECT_EQ(label->GetPosition(), wxPoint(220, 95));
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelOnPanel, testing::ValuesIn(kNewLabels),
                         [](const testing::TestParamInfo<NewLabel>& info) { return info.param.name; });

TEST(GeometryPrinting, ShowsTheNumbers)
{
    EXPECT_EQ(testing::PrintToString(wxSize(60, 18)), "60x18");
    EXPECT_EQ(testing::PrintToString(wxPoint(-3, 4)), "(-3, 4)");
    EXPECT_EQ(testing::PrintToString(wxRect(1, 2, 30, 40)), "30x40 at (1, 2)");
}

}  // namespace
