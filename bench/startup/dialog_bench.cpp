// Time from the New Training Data command to its dialog being on screen.
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Dispatches pending events until the condition holds, and returns false once the time is up. The
// condition is tested first, so one that already holds dispatches nothing.
template <typename Done>
bool RunUntil(Done done, int timeout_ms = 5000)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        wxTheApp->Yield(true);
    }
    return true;
}

// Children are kept in the order they were added, so the last dialog found is the newest; null if
// there is none.
wxDialog* NewestDialog(wxWindow* frame)
{
    wxDialog* newest = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (wxDialog* d = wxDynamicCast(child, wxDialog))
            newest = d;
    return newest;
}

class DialogBenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        // Queued here, Measure runs only once the event loop handles it, after OnInit has
        // returned.
        CallAfter(&DialogBenchApp::Measure);
        frame_ = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
        SetTopWindow(frame_);
        frame_->Show(true);
        return true;
    }

private:
    void Measure()
    {
        RunUntil([this] { return frame_->IsShownOnScreen(); });
        const int runs = 30;
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const Clock::time_point t0 = Clock::now();
            wxCommandEvent click(wxEVT_MENU, QuarnFrm::ID_TOOLBUTT_NEWTRAIN);
            // Runs the command's handler before returning, so the dialog can be looked up right
            // after it.
            frame_->GetEventHandler()->ProcessEvent(click);
            wxDialog* dialog = NewestDialog(frame_);
            if (!dialog || !RunUntil([dialog] { return dialog->IsShownOnScreen(); })) {
                std::fprintf(stderr, "the dialog did not appear\n");
                break;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            dialog->Destroy();
            // Destroy puts off the deletion of a top-level window. Without this wait the next
            // round could find the old dialog; it lies outside the measured time.
            RunUntil([this] { return NewestDialog(frame_) == nullptr; });
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty())
            std::printf("dialog_ms median=%.2f min=%.2f max=%.2f runs=%zu\n",
                        ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
        // Closing the frame lets the event loop end, and the program with it.
        frame_->Close(true);
    }

    QuarnFrm* frame_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP(DialogBenchApp);
