#ifndef QUARN_TESTS_GUI_MAIN_WINDOW_FIXTURE_H
#define QUARN_TESTS_GUI_MAIN_WINDOW_FIXTURE_H

// A shown and placed main window for each test, and ways to reach its
// controls and the Training Data dialogs it opens.

#include <vector>

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "gui_test.h"

namespace guitest {

// The style the application's OnInit gives the main window.
const long kFrameStyle = wxCAPTION | wxSYSTEM_MENU | wxDIALOG_NO_PARENT | wxMINIMIZE_BOX | wxCLOSE_BOX;

inline QuarnFrm* NewMainWindow()
{
    // The arguments the application's OnInit passes.
    return new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize, kFrameStyle);
}

inline wxString Describe(wxTopLevelWindow* w)
{
    const wxRect o = OuterRect(w), r = w->GetRect();
    return wxString::Format("outer rect %d,%d %dx%d, toolkit rect %d,%d %dx%d", o.x, o.y, o.width, o.height,
                            r.x, r.y, r.width, r.height);
}

// What a label's or button's text needs on screen: the text's extent in the
// control's font, and for a button the one-pixel border the theme draws
// around it (Adwaita's; its padding may give way, the border not).
inline wxSize TextNeed(wxWindow* control)
{
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    wxSize need = dc.GetMultiLineTextExtent(control->GetLabel());
    if (control->IsKindOf(wxCLASSINFO(wxButton)))
        need += wxSize(2, 2);
    return need;
}

class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = NewMainWindow();
        frame->Show(true);
        ASSERT_TRUE(WaitUntilPlaced(frame)) << Describe(frame).utf8_str().data();
        // A known place leaves room for dialogs to the right.
        if (!stayCentred) {
            ASSERT_TRUE(MoveFramed(frame, wxPoint(0, 0))) << Describe(frame).utf8_str().data();
        }
        ASSERT_TRUE(RaiseAndWait(frame));
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        WaitFor([this] { return !frame; });
    }

    // Tests of the opening state keep the frame where it opened.
    bool stayCentred = false;

public:
    wxWindow* Find(int id) const { return frame->FindWindow(id); }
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
        Click(Button(buttonId));
        return WaitFor([&] { return Log()->GetValue() != before; });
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
        RaiseAndWait(frame);
        const wxRect r = ToolScreenRect(Tools(), toolId);
        ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        const bool ok = WaitFor([&] { return reported == toolId; });
        Tools()->Unbind(wxEVT_TOOL, spy);
        return ok;
    }

    // Opens one more Training Data dialog with the tool and waits until the
    // window manager has placed it.
    Dialog_Train* OpenDialogWithTool()
    {
        const size_t before = Dialogs().size();
        if (!ClickTool(QuarnFrm::ID_TOOLBUTT_NEWTRAIN))
            return nullptr;
        if (!WaitFor([&] { return Dialogs().size() == before + 1; }))
            return nullptr;
        Dialog_Train* d = Dialogs().back();
        return WaitUntilPlaced(d) ? d : nullptr;
    }

    // Puts a dialog at a place of the screen and on top, where clicks reach it.
    static bool MoveAndRaise(Dialog_Train* d, const wxPoint& outer)
    {
        return MoveFramed(d, outer) && RaiseAndWait(d);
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

// A main window and one Training Data dialog opened with its tool.
class DialogTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        dialog = OpenDialogWithTool();
        ASSERT_TRUE(dialog) << "the tool opened no dialog";
        grid = GridOf(dialog);
        ASSERT_NE(grid, nullptr);
    }

    wxWeakRef<Dialog_Train> dialog;
    wxGrid* grid = nullptr;
};

}  // namespace guitest

#endif
