/*
 * Declares the application object, which prefers X11 and opens the main window.
 */
#ifndef QUARN_APP_QUARNFRMAPP_H
#define QUARN_APP_QUARNFRMAPP_H

#include <wx/wx.h>

class QuarnFrmApp : public wxApp
{
public:
    QuarnFrmApp();
    virtual ~QuarnFrmApp();
    bool OnInit() override;
    int OnExit() override;
};

#endif
