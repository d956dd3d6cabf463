/*
 * Builds the simulator's main window from controls at fixed pixel positions and turns clicks into
 * lines in a log. The constructor runs CreateGUIControls, which creates the controls, attaches the
 * bars to the frame, hands the layout to LiveLayout and then sets keyboard order and screen reader
 * names; later stages read what earlier ones left. The event table routes commands to handlers
 * that share text_log as their output, and Create also reads the five edit fields. Exit and a
 * close put off by the About box both end in QuarnFrmClose.
 */
#include "frm.h"

#include "close_ends_modal.h"
#include "dialog_train.h"
#include "first_placement.h"
#include "gtk_a11y.h"
#include "live_layout.h"
#include "log_caret.h"
#include "menu_grab.h"
#include "msw_fit.h"
#include "msw_toolbar_keys.h"
#include "one_line_field.h"
#include "text_fit.h"
#include "unbounded_text.h"

#include "images/QuarnFrm_XPM.xpm"
#include "images/toolbutt_newnet_XPM.xpm"
#include "images/toolbutt_newdata_XPM.xpm"
#include "images/toolbutt_newtrain_XPM.xpm"
#include "images/toolbutt_opennet_XPM.xpm"
#include "images/toolbutt_opendata_XPM.xpm"
#include "images/toolbutt_opentrain_XPM.xpm"

QuarnFrm::QuarnFrm(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    // The title, position and size passed in last only until this call, which sets its own: 395 by
    // 593, centred, titled QuArN Simulator.
    CreateGUIControls();
}

// Nothing to delete: the controls are child windows and the menus belong to the menu bar, so
// wxWidgets deletes them with the frame.
QuarnFrm::~QuarnFrm()
{
}

// Coordinates are unscaled pixels, and those of the panel's children are relative to panel_main.
// LiveLayout::Attach records and then scales them, so a control has to exist before that call to
// take part in the layout.
void QuarnFrm::CreateGUIControls()
{
    const wxFont fontA(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Arial"));
    const wxFont fontC(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Courier"));

    statusbar_main = new wxStatusBar(this, ID_STATUSBAR_MAIN, wxSTB_SIZEGRIP, wxEmptyString);
    statusbar_main->SetFieldsCount(1);
    statusbar_main->SetStatusText(_("Quarn Neural Simulator"), 0);
    const int statusbar_main_Widths[1] = {-1};
    statusbar_main->SetStatusWidths(1, statusbar_main_Widths);

    toolbar_main = new wxToolBar(this, ID_TOOLBAR_MAIN, wxPoint(0, 0), wxSize(387, 29),
                                 wxTB_HORIZONTAL | wxNO_BORDER);
    toolbar_main->AddTool(ID_TOOLBUTT_NEWNET, _(""), wxBitmap(toolbutt_newnet_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);
    toolbar_main->AddTool(ID_TOOLBUTT_NEWDATA, _(""), wxBitmap(toolbutt_newdata_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);
    toolbar_main->AddTool(ID_TOOLBUTT_NEWTRAIN, _(""), wxBitmap(toolbutt_newtrain_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);
    toolbar_main->AddTool(ID_TOOLBUTT_OPENNET, _(""), wxBitmap(toolbutt_opennet_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);
    toolbar_main->AddTool(ID_TOOLBUTT_OPENDATA, _(""), wxBitmap(toolbutt_opendata_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);
    toolbar_main->AddTool(ID_TOOLBUTT_OPENTRAIN, _(""), wxBitmap(toolbutt_opentrain_XPM), wxNullBitmap,
                          wxITEM_NORMAL, _(""), _(""), NULL);

    panel_main = new wxPanel(this, ID_PANEL_MAIN, wxPoint(0, 29), wxSize(387, 518),
                             wxTAB_TRAVERSAL | wxNO_BORDER);

    label_inputlayers = new wxStaticText(panel_main, ID_LABEL_INPUTLAYERS, _("Input Layers"),
                                         wxPoint(6, 10), wxSize(64, 18), 0);
    label_inputlayers->SetFont(fontA);

    label_outputlayers = new wxStaticText(panel_main, ID_LABEL_OUTPUTLAYERS, _("Output Layers"),
                                          wxPoint(4, 31), wxSize(73, 18), 0);
    label_outputlayers->SetFont(fontA);

    label_iterations = new wxStaticText(panel_main, ID_LABEL_ITERATIONS, _("Iterations"),
                                        wxPoint(28, 111), wxSize(48, 18), 0);
    label_iterations->SetFont(fontA);

    label_learningrate = new wxStaticText(panel_main, ID_LABEL_LEARNINGRATE, _("Learning Rate"),
                                          wxPoint(4, 59), wxSize(71, 18), 0);
    label_learningrate->SetFont(fontA);

    label_bias = new wxStaticText(panel_main, ID_LABEL_BIAS, _("Bias"),
                                  wxPoint(52, 83), wxSize(25, 18), 0);
    label_bias->SetFont(fontA);

    edit_inputlayers = new wxTextCtrl(panel_main, ID_EDIT_INPUTLAYERS, _("3"),
                                      wxPoint(76, 3), wxSize(121, 22), 0);
    MakeOneLineField(edit_inputlayers);
    edit_inputlayers->SetFont(fontA);

    edit_outputlayers = new wxTextCtrl(panel_main, ID_EDIT_OUTPUTLAYERS, _("3"),
                                       wxPoint(76, 27), wxSize(121, 21), 0);
    MakeOneLineField(edit_outputlayers);

    edit_learningrate = new wxTextCtrl(panel_main, ID_EDIT_LEARNINGRATE, _(".1"),
                                       wxPoint(76, 55), wxSize(121, 21), 0);
    MakeOneLineField(edit_learningrate);

    edit_bias = new wxTextCtrl(panel_main, ID_EDIT_BIAS, _("-1"),
                               wxPoint(76, 79), wxSize(121, 21), 0);
    MakeOneLineField(edit_bias);

    edit_iterations = new wxTextCtrl(panel_main, ID_EDIT_ITERATIONS, _("1000"),
                                     wxPoint(76, 107), wxSize(121, 21), 0);
    MakeOneLineField(edit_iterations);

    butt_train = new wxButton(panel_main, ID_BUTT_TRAIN, _("Train"), wxPoint(220, 3), wxSize(43, 25), 0);
    butt_test = new wxButton(panel_main, ID_BUTT_TEST, _("Test"), wxPoint(220, 27), wxSize(43, 25), 0);
    // One width for both Viz buttons keeps them aligned. At 43 pixels they end at 268 + 43 = 311,
    // the same right edge as Create Net (220 + 91).
    const int vizWidth = ButtonWidthForTheme(43, 54);
    butt_viz2d = new wxButton(panel_main, ID_BUTT_VIZ2D, _("Viz 2D"), wxPoint(268, 3), wxSize(vizWidth, 25), 0);
    butt_viz3d = new wxButton(panel_main, ID_BUTT_VIZ3D, _("Viz 3D"), wxPoint(268, 27), wxSize(vizWidth, 25), 0);

    text_log = new wxTextCtrl(panel_main, ID_TEXT_LOG, _(""), wxPoint(8, 159), wxSize(369, 333),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxHSCROLL);
    SetNoMaxLength(text_log);
    text_log->SetFont(fontC);

    label_log = new wxStaticText(panel_main, ID_LABEL_LOG, _("Log"), wxPoint(4, 139), wxSize(22, 17), 0);

    butt_create = new wxButton(panel_main, ID_BUTT_CREATE, _("Create Net"), wxPoint(220, 59), wxSize(91, 25), 0);

    menubar_main = new wxMenuBar();
    // With a bare 0 the style would be ambiguous on MSW, where a menu can also wrap a handle.
    wxMenu* menu_file = new wxMenu(wxEmptyString, 0);
    menubar_main->Append(menu_file, _("&File"));
    menu_file->Append(ID_MNU_EXIT_1005, _("E&xit"), _("Quit QuArN"), wxITEM_NORMAL);
    wxMenu* menu_help = new wxMenu(wxEmptyString, 0);
    menubar_main->Append(menu_help, _("&Help"));
    menu_help->Append(ID_MNU_ABOUT_1006, _("&About"), _("Show about dialog"), wxITEM_NORMAL);

    SetMenuBar(menubar_main);
    KeepMenusAnswering(menubar_main);
    toolbar_main->SetToolBitmapSize(wxSize(16, 16));
    toolbar_main->Realize();
    // LiveLayout finds the tool bar and status bar through the frame, so both are attached before
    // Attach runs below.
    SetToolBar(toolbar_main);
    SetStatusBar(statusbar_main);
    // LiveLayout's constructor saves this outer size and goes back to it before each new layout.
    // The position 8, 8 is replaced by the centring below.
    SetSize(8, 8, 395, 593);
    SetTitle(_("QuArN Simulator"));
    Centre(wxBOTH);
    SetIcon(wxIcon(QuarnFrm_XPM));

    // On GTK, SetFont has refitted labels to their text. Their created sizes have to be back
    // before Attach, whose constructor records the rectangles it will later restore.
    KeepLabelSizes(panel_main);
    // The log has both roles: it is the scrolling control, which takes less of the growth in
    // height, and the one passed on when the window is fitted to the work area. No pointer is
    // kept, because the LiveLayout object deletes itself when the frame is destroyed.
    LiveLayout::Attach(this, text_log, text_log);
    KeepOuterGeometry(this, text_log);

    // For screen readers only: the tools show no text and no tooltip.
    const wxString toolNames[] = {_("New Network"), _("New Data"), _("New Training Data"),
                                  _("Open Network"), _("Open Data"), _("Open Training Data")};
    // Names pair with tools by index, in the order of the AddTool calls, and the shorter list ends
    // the pairing. A seventh tool without a seventh name here would stay unnamed.
    NameTools(toolbar_main, wxArrayString(WXSIZEOF(toolNames), toolNames));
    ToolsInTabOrder(toolbar_main);
    ToolBarInTabOrder(toolbar_main, panel_main);
    // With the tools in the Tab order GTK would start on the first of them;
    // the first field keeps the first focus.
    edit_inputlayers->SetFocus();
    // On GTK the control's accessible name is copied from the label's text at this moment, so
    // changing a label later does not rename its control.
    LabelControl(label_inputlayers, edit_inputlayers);
    LabelControl(label_outputlayers, edit_outputlayers);
    LabelControl(label_learningrate, edit_learningrate);
    LabelControl(label_bias, edit_bias);
    LabelControl(label_iterations, edit_iterations);
    LabelControl(label_log, text_log);
    CaretOnNewLines(text_log);
}

// Tools send the same command event as menu items, which is why the New Training Data tool is
// bound with EVT_MENU.
wxBEGIN_EVENT_TABLE(QuarnFrm, wxFrame)
    EVT_CLOSE(QuarnFrm::QuarnFrmClose)
    EVT_MENU(ID_MNU_EXIT_1005, QuarnFrm::Mnuexit1005Click)
    EVT_MENU(ID_MNU_ABOUT_1006, QuarnFrm::Mnuabout1006Click)
    EVT_BUTTON(ID_BUTT_CREATE, QuarnFrm::butt_createClick)
    EVT_BUTTON(ID_BUTT_VIZ3D, QuarnFrm::butt_viz3dClick)
    EVT_BUTTON(ID_BUTT_VIZ2D, QuarnFrm::butt_viz2dClick)
    EVT_BUTTON(ID_BUTT_TEST, QuarnFrm::butt_testClick)
    EVT_BUTTON(ID_BUTT_TRAIN, QuarnFrm::butt_trainClick)
    EVT_MENU(ID_TOOLBUTT_NEWTRAIN, QuarnFrm::toolbutt_newtrainClick)
wxEND_EVENT_TABLE()

void QuarnFrm::QuarnFrmClose(wxCloseEvent& WXUNUSED(event))
{
    // Inside the About box's loop the frame is still in use: the box ends,
    // and its handler closes the frame once the loop has returned.
    if (CloseEndsModal::Defer(this))
        return;
    // Destroy puts off the deletion until pending events are handled, since this handler is still
    // running on the frame.
    Destroy();
}

void QuarnFrm::Mnuexit1005Click(wxCommandEvent& WXUNUSED(event))
{
    // Goes through the close event rather than straight to Destroy, so that QuarnFrmClose can
    // still put it off while the About box is open.
    Close(true);
}

void QuarnFrm::Mnuabout1006Click(wxCommandEvent& WXUNUSED(event))
{
    wxString msg;
    // The toolkit library running, not the headers built against.
    msg.Printf(wxT("This is the About dialog of the minimal sample.\nWelcome to %s"),
               wxGetLibraryVersionInfo().GetVersionString());
    // A close already under way: no box over a window that is going.
    if (wxTheApp->IsScheduledForDestruction(this))
        return;
    bool closeRequested = false;
    {
        // Lives only in this block. While it exists QuarnFrmClose may defer a close, so the answer
        // is copied out and the Close below waits until the destructor has run; that second close
        // can then reach Destroy.
        CloseEndsModal closeEndsModal(this);
        wxMessageBox(msg, wxT("About Minimal"), wxOK | wxICON_INFORMATION, this, -1, -1);
        closeRequested = closeEndsModal.Requested();
    }
    if (closeRequested)
        Close(true);
}

void QuarnFrm::butt_trainClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed Train\n");
}

void QuarnFrm::butt_testClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed Test\n");
}

void QuarnFrm::butt_viz2dClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed Viz2D - This function is not yet implemented\n");
}

void QuarnFrm::butt_viz3dClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed Viz3D - This function is not yet implemented\n");
}

// Logs the fields as typed, with no parsing or range check: abc in the Bias field is logged as
// abc. The names are padded to 14 characters so that the equals signs line up in a fixed-width
// font.
void QuarnFrm::butt_createClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed Create\n");
    *text_log << wxT("Input Layers  = ") << edit_inputlayers->GetValue() << wxT("\n");
    *text_log << wxT("Output Layers = ") << edit_outputlayers->GetValue() << wxT("\n");
    *text_log << wxT("Learning Rate = ") << edit_learningrate->GetValue() << wxT("\n");
    *text_log << wxT("Bias          = ") << edit_bias->GetValue() << wxT("\n");
    *text_log << wxT("Iterations    = ") << edit_iterations->GetValue() << wxT("\n");
}

void QuarnFrm::toolbutt_newtrainClick(wxCommandEvent& WXUNUSED(event))
{
    *text_log << wxT("Pressed New Training Data\n");
    // Each click makes a new dialog. It is on the heap because Show returns at once and the dialog
    // outlives this handler; as its parent, the frame takes it along when destroyed.
    Dialog_Train* dialog = new Dialog_Train(this, 1, wxT("Training Data"), wxDefaultPosition, wxDefaultSize,
                                            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxVSCROLL);
    dialog->Show(true);
}
