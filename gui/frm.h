/*
 * Declares the main window, whose controls are built by one private helper and whose commands
 * arrive through a static event table. wxWidgets matches an event's type and id against that table
 * and calls the member function paired with it, so ids, handlers and table entries have to change
 * together. The control pointers are kept as members so that handlers can reach the controls after
 * construction.
 */
#ifndef QUARN_GUI_FRM_H
#define QUARN_GUI_FRM_H

#include <wx/wx.h>
#include <wx/frame.h>

// The main window: parameter fields, command buttons and the log.
class QuarnFrm : public wxFrame
{
public:
    QuarnFrm(wxWindow* parent, wxWindowID id, const wxString& title,
             const wxPoint& pos, const wxSize& size, long style);
    virtual ~QuarnFrm();

    // In wxWidgets a handled close event leaves the window open unless the handler calls Destroy()
    // or skips the event on to the default handler.
    void QuarnFrmClose(wxCloseEvent& event);
    void Mnuexit1005Click(wxCommandEvent& event);
    void Mnuabout1006Click(wxCommandEvent& event);
    void butt_trainClick(wxCommandEvent& event);
    void butt_testClick(wxCommandEvent& event);
    void butt_viz2dClick(wxCommandEvent& event);
    void butt_viz3dClick(wxCommandEvent& event);
    void butt_createClick(wxCommandEvent& event);
    void toolbutt_newtrainClick(wxCommandEvent& event);

    // The values must stay distinct, since the event table tells controls apart by id. They also
    // stay below wxWidgets' own range, which starts at wxID_LOWEST (4999); the highest here is
    // 1032, so 1033 is the next one free.
    enum
    {
        ID_QUARNFRM = 1,
        ID_STATUSBAR_MAIN = 1002,
        ID_MNU_EXIT_1005 = 1005,
        ID_MNU_ABOUT_1006 = 1006,
        ID_TOOLBAR_MAIN = 1007,
        ID_TOOLBUTT_NEWNET = 1008,
        ID_PANEL_MAIN = 1009,
        ID_LABEL_INPUTLAYERS = 1010,
        ID_LABEL_OUTPUTLAYERS = 1011,
        ID_LABEL_ITERATIONS = 1012,
        ID_LABEL_LEARNINGRATE = 1013,
        ID_LABEL_BIAS = 1014,
        ID_EDIT_INPUTLAYERS = 1015,
        ID_EDIT_OUTPUTLAYERS = 1017,
        ID_EDIT_LEARNINGRATE = 1018,
        ID_EDIT_BIAS = 1019,
        ID_EDIT_ITERATIONS = 1020,
        ID_BUTT_TRAIN = 1021,
        ID_BUTT_TEST = 1022,
        ID_TOOLBUTT_NEWDATA = 1023,
        ID_BUTT_VIZ2D = 1024,
        ID_BUTT_VIZ3D = 1025,
        ID_TOOLBUTT_NEWTRAIN = 1026,
        ID_TOOLBUTT_OPENNET = 1027,
        ID_TOOLBUTT_OPENDATA = 1028,
        ID_TOOLBUTT_OPENTRAIN = 1029,
        ID_TEXT_LOG = 1030,
        ID_LABEL_LOG = 1031,
        ID_BUTT_CREATE = 1032
    };

private:
    void CreateGUIControls();

    // Declared in the reverse of the order CreateGUIControls builds them.
    wxMenuBar* menubar_main;
    // wxWidgets destroys child windows along with their parent, so these raw pointers refer to the
    // controls without owning them.
    wxButton* butt_create;
    wxStaticText* label_log;
    wxTextCtrl* text_log;
    wxButton* butt_viz3d;
    wxButton* butt_viz2d;
    wxButton* butt_test;
    wxButton* butt_train;
    wxTextCtrl* edit_iterations;
    wxTextCtrl* edit_bias;
    wxTextCtrl* edit_learningrate;
    wxTextCtrl* edit_outputlayers;
    wxTextCtrl* edit_inputlayers;
    wxStaticText* label_bias;
    wxStaticText* label_learningrate;
    wxStaticText* label_iterations;
    wxStaticText* label_outputlayers;
    wxStaticText* label_inputlayers;
    wxPanel* panel_main;
    wxToolBar* toolbar_main;
    wxStatusBar* statusbar_main;

    wxDECLARE_EVENT_TABLE();
};

#endif
