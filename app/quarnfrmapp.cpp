#include "quarnfrmapp.h"

#include "display_backend.h"
#include "display_loss.h"
#include "font_check.h"
#include "frm.h"

// Made before the toolkit starts, so before it opens its display.
QuarnFrmApp::QuarnFrmApp()
{
    PreferX11Backend();
}

QuarnFrmApp::~QuarnFrmApp()
{
}

// The base OnInit is not called: the command line is ignored, never parsed.
bool QuarnFrmApp::OnInit()
{
    SayWhenTheDisplayGoes();
    WarnWhenNoFont();
    QuarnFrm* frame = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize,
                                   wxCAPTION | wxSYSTEM_MENU | wxDIALOG_NO_PARENT | wxMINIMIZE_BOX | wxCLOSE_BOX);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int QuarnFrmApp::OnExit()
{
    return 0;
}
