#include <gtest/gtest.h>

#include "frm.h"
#include "gui_test.h"

namespace {

class MainWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                             wxCAPTION | wxSYSTEM_MENU | wxDIALOG_NO_PARENT | wxMINIMIZE_BOX | wxCLOSE_BOX);
        frame->Show(true);
        ASSERT_TRUE(guitest::WaitFor([this] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        frame->Destroy();
        guitest::Settle(50);
    }
    QuarnFrm* frame = nullptr;
};

TEST_F(MainWindow, OpensWithItsTitle)
{
    EXPECT_EQ(frame->GetTitle(), wxString("QuArN Simulator"));
}

}  // namespace
