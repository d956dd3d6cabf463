// Runs the application's real life cycle (wxEntry, OnInit, the event loop,
// OnExit) with two Training Data dialogs open, ends it one way and checks
// that every window went and OnExit ran once. The route is the first argument:
//   exit-menu      File > Exit through the menu's mnemonics
//   close-request  a WM_DELETE_WINDOW request through the window manager
//   tool-offset    prints where the New Training Data tool sits in the main
//                  window's X window ("x y"), then closes it
//   many-dialogs-exit  opens 200 dialogs with the tool instead of two, then
//                  File > Exit through the menu's mnemonics
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "gui_test.h"
#include "quarnfrmapp.h"

namespace {

const char* g_route = "";
const int kManyDialogs = 200;
const char kToolReport[] = "Pressed New Training Data\n";
int g_onExitCalls = 0;
int g_tracked = 0;
int g_destroyed = 0;
bool g_driven = false;
bool g_logRight = true;

bool Is(const char* route)
{
    return std::strcmp(g_route, route) == 0;
}

int DialogsToOpen()
{
    return Is("many-dialogs-exit") ? kManyDialogs : 2;
}

// The tool as GTK has it; activating it takes the toolkit's own route from
// the tool to the command event. Clicks on screen would need each new
// dialog, centred over the tool, moved away first.
GtkToolButton* NewTrainingDataTool(wxToolBar* toolbar)
{
    GtkWidget* bar = toolbar->GetHandle();
    if (GTK_IS_BIN(bar) && !GTK_IS_TOOLBAR(bar))
        bar = gtk_bin_get_child(GTK_BIN(bar));
    const int pos = toolbar->GetToolPos(QuarnFrm::ID_TOOLBUTT_NEWTRAIN);
    if (!GTK_IS_TOOLBAR(bar) || pos == wxNOT_FOUND)
        return nullptr;
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), pos);
    return GTK_IS_TOOL_BUTTON(item) ? GTK_TOOL_BUTTON(item) : nullptr;
}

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
        if (!frame || !guitest::WaitUntilPlaced(frame) || !guitest::MoveFramed(frame, wxPoint(0, 0)))
            return;
        Track(frame);

        const wxRect tool = guitest::ToolScreenRect(frame->GetToolBar(), QuarnFrm::ID_TOOLBUTT_NEWTRAIN);
        const wxPoint centre(tool.x + tool.width / 2, tool.y + tool.height / 2);
        if (Is("tool-offset")) {
            const wxPoint origin = guitest::XWindowOrigin(frame);
            std::printf("%d %d\n", centre.x - origin.x, centre.y - origin.y);
            std::fflush(stdout);
            g_driven = true;
            frame->Close(true);
            return;
        }

        if (Is("many-dialogs-exit")) {
            if (!OpenManyDialogs(frame))
                return;
        } else if (!OpenTwoDialogs(frame, centre)) {
            return;
        }

        g_driven = true;
        if (Is("exit-menu") || Is("many-dialogs-exit")) {
            guitest::Click(frame->FindWindow(QuarnFrm::ID_EDIT_BIAS));
            if (guitest::OpenMenu(frame, 'f'))
                guitest::Key('x');
        } else if (Is("close-request")) {
            guitest::RequestCloseByWindowManager(frame);
        }
    }

    // Real clicks on the tool, each new dialog moved off the tool bar.
    static bool OpenTwoDialogs(QuarnFrm* frame, const wxPoint& tool)
    {
        for (int i = 0; i < 2; ++i) {
            const size_t before = frame->GetChildren().size();
            guitest::RaiseAndWait(frame);
            guitest::ClickAt(tool);
            if (!guitest::WaitFor([&] { return frame->GetChildren().size() == before + 1; }))
                return false;
            Dialog_Train* d = dynamic_cast<Dialog_Train*>(frame->GetChildren().back());
            const int clear = guitest::OuterRect(frame).GetRight() + 4;  // 3 px right of the main window
            if (!d || !guitest::WaitUntilPlaced(d) || !guitest::MoveFramed(d, wxPoint(clear + 288 * i, 0)))
                return false;
            Track(d);
        }
        return true;
    }

    // The tool activated again and again, every dialog left where it opened;
    // then the main window is moved clear of them for File > Exit.
    static bool OpenManyDialogs(QuarnFrm* frame)
    {
        GtkToolButton* tool = NewTrainingDataTool(frame->GetToolBar());
        if (!tool)
            return false;
        std::vector<GtkWidget*> shown;
        for (int i = 0; i < kManyDialogs; ++i) {
            const size_t before = frame->GetChildren().size();
            g_signal_emit_by_name(tool, "clicked");
            if (frame->GetChildren().size() != before + 1)
                return false;
            Dialog_Train* d = dynamic_cast<Dialog_Train*>(frame->GetChildren().back());
            if (!d)
                return false;
            Track(d);
            shown.push_back(d->GetHandle());
            wxTheApp->Yield(true);
        }
        if (!guitest::WaitFor([&] {
                for (GtkWidget* w : shown)
                    if (!gtk_widget_get_mapped(w))
                        return false;
                return true;
                // clang-format off
            }, 30000))
            // clang-format on
            return false;
        // The window manager has placed them all.
        if (!guitest::SyncWithWindowManager())
            return false;
        wxString expected;
        for (int i = 0; i < kManyDialogs; ++i)
            expected += kToolReport;
        g_logRight = wxDynamicCast(frame->FindWindow(QuarnFrm::ID_TEXT_LOG), wxTextCtrl)->GetValue() == expected;
        return guitest::MoveFramed(frame, wxPoint(1280 - guitest::OuterRect(frame).width, 0));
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
    if (!Is("tool-offset"))
        check(g_tracked == DialogsToOpen() + 1, "the dialogs did not open");
    check(g_logRight, "the log does not hold one report per dialog");
    std::fprintf(stderr, "shutdown check (%s): exit code %d, OnExit %d time(s), %d of %d windows destroyed\n",
                 g_route, rc, g_onExitCalls, g_destroyed, g_tracked);
    return ok ? 0 : 1;
}
