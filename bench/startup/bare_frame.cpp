// The floor for start-up: one empty frame, built like the program. With
// --label the frame holds one static text, which is the price of drawing
// any text at all (the font stack's first use).
#include <wx/wx.h>

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(NULL, 1, wxT("Bare Frame"));
        if (argc > 1 && argv[1] == wxString("--label"))
            new wxStaticText(frame, wxID_ANY, wxT("Label"));
        SetTopWindow(frame);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
