// Runs the application's real life cycle (wxEntry, OnInit, the event loop,
// OnExit) with two Training Data dialogs open, ends it one way and checks
// that every window went and OnExit ran once. The route is the first argument:
//   exit-menu      File > Exit through the menu's mnemonics
//   close-request  a WM_DELETE_WINDOW request through the window manager
//   tool-offset    prints where the New Training Data tool sits in the main
//                  window's X window ("x y"), then closes it
#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/weakref.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "gui_test.h"
#include "quarnfrmapp.h"
#include "ui_input.h"

namespace {

const char* g_route = "";
int g_onExitCalls = 0;
int g_tracked = 0;
int g_destroyed = 0;
bool g_driven = false;

void Track(wxWindow* w)
{
    ++g_tracked;
    w->Bind(wxEVT_DESTROY, [w](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == w)
            ++g_destroyed;
        e.Skip();
    });
}

class ShutdownCheckApp : public QuarnFrmApp
{
public:
    bool OnInit() override
    {
        const bool ok = QuarnFrmApp::OnInit();
        CallAfter(&ShutdownCheckApp::Drive);
        return ok;
    }

    int OnExit() override
    {
        ++g_onExitCalls;
        return QuarnFrmApp::OnExit();
    }

private:
    void Drive()
    {
        QuarnFrm* frame = dynamic_cast<QuarnFrm*>(GetTopWindow());
        if (!frame || !uiinput::WaitUntilFramed(frame) || !uiinput::MoveFramed(frame, wxPoint(0, 0)))
            return;
        guitest::Settle(100);
        Track(frame);

        const wxRect tool = uiinput::ToolScreenRect(frame->GetToolBar(), QuarnFrm::ID_TOOLBUTT_NEWTRAIN);
        const wxPoint centre(tool.x + tool.width / 2, tool.y + tool.height / 2);
        if (std::strcmp(g_route, "tool-offset") == 0) {
            const wxPoint origin = uiinput::XWindowOrigin(frame);
            std::printf("%d %d\n", centre.x - origin.x, centre.y - origin.y);
            std::fflush(stdout);
            g_driven = true;
            frame->Close(true);
            return;
        }

        for (int i = 0; i < 2; ++i) {
            const size_t before = frame->GetChildren().size();
            frame->Raise();
            uiinput::ClickAt(centre);
            if (!guitest::WaitFor([&] { return frame->GetChildren().size() == before + 1; }))
                return;
            Dialog_Train* d = dynamic_cast<Dialog_Train*>(frame->GetChildren().back());
            if (!d)
                return;
            guitest::WaitFor([d] { return d->IsShownOnScreen(); });
            guitest::Settle(200);
            d->Move(398 + 288 * i, 0);
            guitest::Settle(150);
            Track(d);
        }

        g_driven = true;
        if (std::strcmp(g_route, "exit-menu") == 0) {
            uiinput::Click(frame->FindWindow(QuarnFrm::ID_EDIT_BIAS));
            uiinput::Key('f', wxMOD_ALT);
            guitest::Settle(150);
            uiinput::Key('x');
        } else if (std::strcmp(g_route, "close-request") == 0) {
            uiinput::RequestCloseByWindowManager(frame);
        }
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ShutdownCheckApp);

int main(int argc, char** argv)
{
    if (argc > 1)
        g_route = argv[1];
    const int rc = wxEntry(argc, argv);

    bool ok = true;
    auto check = [&ok](bool cond, const char* what) {
        if (!cond) {
            std::fprintf(stderr, "shutdown check (%s): %s\n", g_route, what);
            ok = false;
        }
    };
    check(g_driven, "the program was not driven to the point of closing");
    check(rc == 0, "wxEntry did not return 0");
    check(g_onExitCalls == 1, "OnExit did not run exactly once");
    check(g_destroyed == g_tracked, "a window was not destroyed");
    check(wxTopLevelWindows.empty(), "top-level windows are left");
    if (std::strcmp(g_route, "tool-offset") != 0)
        check(g_tracked == 3, "the two dialogs did not open");
    std::fprintf(stderr, "shutdown check (%s): exit code %d, OnExit %d time(s), %d of %d windows destroyed\n",
                 g_route, rc, g_onExitCalls, g_destroyed, g_tracked);
    return ok ? 0 : 1;
}
