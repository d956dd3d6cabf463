// Runs the application's real life cycle (wxEntry, OnInit, the event loop,
// OnExit) with two Training Data dialogs open, ends it one way and checks
// that every window went and OnExit ran once. The route is the first argument:
//   exit-menu      File > Exit through the menu's mnemonics
//   close-request  a WM_DELETE_WINDOW request through the window manager
//   tool-offset    prints where the New Training Data tool sits in the main
//                  window's X window ("x y"), then closes it
//   many-dialogs-exit  opens 200 dialogs with the tool instead of two, then
//                  File > Exit through the menu's mnemonics
// and, with no dialog open, around the About box's own modal loop:
//   close-inside-about     Help > About by its mnemonics, then, once the box
//                  is on screen, a close from a second input (Close, as
//                  File > Exit does) from inside the box's loop
//   wm-close-inside-about  the same with the window manager's close request
//   about-after-close      a close request, then Help > About before the
//                  program goes idle: no box may open over the closing frame
// In these the frame must not be destroyed while the box is open.
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>
#include <wx/modalhook.h>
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
// The About box as the modal hook sees it.
wxDialog* g_box = nullptr;
int g_boxesShown = 0;
bool g_destroyedUnderBox = false;
bool g_closeSent = false;
bool g_boxStuck = false;

bool Is(const char* route)
{
    return std::strcmp(g_route, route) == 0;
}

bool AroundAbout()
{
    return Is("close-inside-about") || Is("wm-close-inside-about") || Is("about-after-close");
}

int DialogsToOpen()
{
    if (AroundAbout())
        return 0;
    return Is("many-dialogs-exit") ? kManyDialogs : 2;
}

// Sees every modal box open and close, and lets it run as it would.
class BoxWatch : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        g_box = dialog;
        ++g_boxesShown;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { g_box = nullptr; }
};

bool BoxOnScreen()
{
    GtkWidget* box = g_box ? g_box->GetHandle() : nullptr;
    return box && gtk_widget_get_mapped(box);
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
        if (e.GetEventObject() == w) {
            ++g_destroyed;
            if (g_box)
                g_destroyedUnderBox = true;
        }
        e.Skip();
    });
}

class ShutdownCheckApp : public QuarnFrmApp
{
public:
    bool OnInit() override
    {
        const bool ok = QuarnFrmApp::OnInit();
        boxWatch_.Register();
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

        if (AroundAbout()) {
            DriveAroundAbout(frame);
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

    void DriveAroundAbout(QuarnFrm* frame)
    {
        g_driven = true;
        if (Is("about-after-close")) {
            frame->Close(true);
            wxCommandEvent about(wxEVT_MENU, QuarnFrm::ID_MNU_ABOUT_1006);
            frame->GetEventHandler()->ProcessEvent(about);
            return;
        }
        // The close goes from a timer, which fires inside the box's loop.
        watch_.Bind(wxEVT_TIMER, [this, frame](wxTimerEvent&) { WatchBox(frame); });
        watch_.Start(10);
        if (guitest::OpenMenu(frame, 'h'))
            guitest::Key('a');
    }

    void WatchBox(QuarnFrm* frame)
    {
        if (!g_closeSent && BoxOnScreen()) {
            g_closeSent = true;
            boxSeen_ = wxGetLocalTimeMillis();
            if (Is("wm-close-inside-about"))
                guitest::RequestCloseByWindowManager(frame);
            else
                frame->Close(true);
        } else if (g_closeSent && g_box && wxGetLocalTimeMillis() - boxSeen_ > 5000) {
            // The close did not end the box: end it, and fail.
            g_boxStuck = true;
            gtk_dialog_response(GTK_DIALOG(g_box->GetHandle()), GTK_RESPONSE_DELETE_EVENT);
        }
    }

    BoxWatch boxWatch_;
    wxTimer watch_;
    wxLongLong boxSeen_ = 0;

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
    check(!g_destroyedUnderBox, "the main window was destroyed while the About box was open");
    check(!g_boxStuck, "the close request did not end the About box");
    if (Is("about-after-close"))
        check(g_boxesShown == 0, "the About box opened over a closing main window");
    else if (AroundAbout())
        check(g_closeSent && g_boxesShown == 1, "the About box did not open once");
    std::fprintf(stderr, "shutdown check (%s): exit code %d, OnExit %d time(s), %d of %d windows destroyed\n",
                 g_route, rc, g_onExitCalls, g_destroyed, g_tracked);
    return ok ? 0 : 1;
}
