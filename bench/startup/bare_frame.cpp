// The floor for start-up: one empty frame, built like the program.
#include <wx/wx.h>

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(NULL, 1, wxT("Bare Frame"));
        SetTopWindow(frame);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
