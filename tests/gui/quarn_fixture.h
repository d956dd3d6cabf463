#ifndef QUARN_TESTS_GUI_QUARN_FIXTURE_H
#define QUARN_TESTS_GUI_QUARN_FIXTURE_H

// A shown main window for each test, and ways to reach its controls and
// the Training Data dialogs it opens.

#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "gui_test.h"
#include "ui_input.h"

namespace quarntest {

inline QuarnFrm* NewMainWindow()
{
    // The arguments the application's OnInit passes.
    return new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxDIALOG_NO_PARENT | wxMINIMIZE_BOX | wxCLOSE_BOX);
}

class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = NewMainWindow();
        frame->Show(true);
        // Moved only once framed; the clicks below aim at where it then is.
        ASSERT_TRUE(uiinput::WaitUntilFramed(frame));
        // A known place leaves room for dialogs to the right.
        ASSERT_TRUE(uiinput::MoveFramed(frame, wxPoint(0, 0)))
            << "outer rect at " << uiinput::OuterFrameRect(frame).GetPosition().x << ","
            << uiinput::OuterFrameRect(frame).GetPosition().y;
        guitest::Settle(100);
        frame->Raise();
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        guitest::WaitFor([this] { return !frame; });
    }

public:
    wxTextCtrl* Log() const { return Text(QuarnFrm::ID_TEXT_LOG); }
    wxTextCtrl* Text(int id) const { return wxDynamicCast(frame->FindWindow(id), wxTextCtrl); }
    wxButton* Button(int id) const { return wxDynamicCast(frame->FindWindow(id), wxButton); }
    wxToolBar* Tools() const { return frame->GetToolBar(); }

    // The open Training Data dialogs, oldest first.
    std::vector<Dialog_Train*> Dialogs() const
    {
        std::vector<Dialog_Train*> found;
        for (wxWindow* child : frame->GetChildren())
            if (Dialog_Train* d = dynamic_cast<Dialog_Train*>(child))
                if (!d->IsBeingDeleted())
                    found.push_back(d);
        return found;
    }

    // Clicks a real button and waits until the log has grown.
    bool PressAndWaitForLog(int buttonId)
    {
        const wxString before = Log()->GetValue();
        uiinput::Click(Button(buttonId));
        return guitest::WaitFor([&] { return Log()->GetValue() != before; });
    }

    // Clicks a tool on screen; returns whether the tool bar reported that tool.
    bool ClickTool(int toolId)
    {
        int reported = 0;
        auto spy = [&reported](wxCommandEvent& e) {
            reported = e.GetId();
            e.Skip();
        };
        Tools()->Bind(wxEVT_TOOL, spy);
        frame->Raise();
        const wxRect r = uiinput::ToolScreenRect(Tools(), toolId);
        uiinput::ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        const bool ok = guitest::WaitFor([&] { return reported == toolId; });
        Tools()->Unbind(wxEVT_TOOL, spy);
        guitest::Settle(50);
        return ok;
    }

    // Opens one more Training Data dialog with the tool and waits until it is on screen.
    Dialog_Train* OpenDialogWithTool()
    {
        const size_t before = Dialogs().size();
        if (!ClickTool(QuarnFrm::ID_TOOLBUTT_NEWTRAIN))
            return nullptr;
        if (!guitest::WaitFor([&] { return Dialogs().size() == before + 1; }))
            return nullptr;
        Dialog_Train* d = Dialogs().back();
        guitest::WaitFor([d] { return d->IsShownOnScreen(); });
        // Let the window manager place and frame it.
        guitest::Settle(300);
        return d;
    }

    wxWeakRef<QuarnFrm> frame;
};

inline wxGrid* GridOf(Dialog_Train* d) { return wxDynamicCast(d->FindWindow(Dialog_Train::ID_GRID_TRAIN), wxGrid); }
inline wxButton* ButtonOf(Dialog_Train* d, int id) { return wxDynamicCast(d->FindWindow(id), wxButton); }

// Screen rectangle of a grid cell as currently drawn.
inline wxRect CellScreenRect(wxGrid* grid, int row, int col)
{
    wxRect r = grid->CellToRect(row, col);
    const wxPoint p = grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(r.GetPosition()));
    return wxRect(p, r.GetSize());
}

// Every cell's text, row by row.
inline std::vector<wxString> Cells(wxGrid* grid)
{
    std::vector<wxString> cells;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            cells.push_back(grid->GetCellValue(r, c));
    return cells;
}

}  // namespace quarntest

#endif
