#include "frm.h"

#include "dialog_train.h"
#include "unbounded_text.h"

#include "images/QuarnFrm_XPM.xpm"
#include "images/toolbutt_newnet_XPM.xpm"
#include "images/toolbutt_newdata_XPM.xpm"
#include "images/toolbutt_newtrain_XPM.xpm"
#include "images/toolbutt_opennet_XPM.xpm"
#include "images/toolbutt_opendata_XPM.xpm"
#include "images/toolbutt_opentrain_XPM.xpm"

#ifdef __WXGTK__
    #include <gtk/gtk.h>
    #ifdef GDK_WINDOWING_X11
        #include <gdk/gdkx.h>
    #endif

namespace {

// GTK's default theme pads a tool bar of 16-pixel tools to 42 pixels. These
// rules, given to the tool bar's own widgets only, bring it back to the
// height it was created with.
void AddCssProvider(GtkWidget* widget, gpointer provider)
{
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), AddCssProvider, provider);
}

void GtkFitToolBar(wxToolBar* toolbar)
{
    const wxString css = wxString::Format(
        "toolbar { padding: 0; border-width: 0; min-height: %dpx; }"
        "toolbar button { padding: 0 3px; min-height: 0; min-width: 0; }",
        toolbar->GetMinSize().y);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.utf8_str(), -1, NULL);
    AddCssProvider(toolbar->GetHandle(), provider);
    g_object_unref(provider);
}

// wxGTK refits a static text to its label, measured in the default font,
// when its font is set; the labels keep the sizes they were created with.
void GtkKeepLabelSizes(wxWindow* panel)
{
    for (wxWindow* child : panel->GetChildren())
        if (child->IsKindOf(wxCLASSINFO(wxStaticText)) && child->GetSize() != child->GetMinSize())
            child->SetSize(child->GetMinSize());
}

#ifdef GDK_WINDOWING_X11
struct OuterGeometry
{
    wxFrame* frame;
    wxSize size;
    wxPoint placed;  // where the initial centring put the frame
    bool initial;    // the first extents have not come yet
};

// Until the window manager reports its frame extents wxGTK counts the
// decoration as empty; when they come it keeps the client size and lets the
// outer size grow. Put back the outer size, and the centring that used it,
// but only for the first placement: a frame moved since then stays put.
gboolean OnFrameExtents(GtkWidget*, GdkEventProperty* event, gpointer data)
{
    OuterGeometry* wanted = static_cast<OuterGeometry*>(data);
    if (event->state != GDK_PROPERTY_NEW_VALUE ||
        event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
        return FALSE;
    const bool recentre = wanted->initial && wanted->frame->GetPosition() == wanted->placed;
    wanted->initial = false;
    if (wanted->frame->GetSize() != wanted->size) {
        wanted->frame->SetSize(wanted->size);
        if (recentre)
            wanted->frame->Centre(wxBOTH);
    }
    return FALSE;
}

void DeleteOuterGeometry(gpointer data, GClosure*)
{
    delete static_cast<OuterGeometry*>(data);
}
#endif

void GtkKeepOuterGeometry(wxFrame* frame)
{
#ifdef GDK_WINDOWING_X11
    GtkWidget* widget = frame->GetHandle();
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget)))
        return;
    // After wxGTK's own handler, which learns the extents.
    g_signal_connect_data(widget, "property-notify-event", G_CALLBACK(OnFrameExtents),
                          new OuterGeometry{frame, frame->GetSize(), frame->GetPosition(), true},
                          DeleteOuterGeometry, G_CONNECT_AFTER);
    // Left unrealised, the frame's first Show would wait for the window
    // manager's estimate of the extents with the frame allocated 2 pixels
    // wide (GTK then warns about the tool bar) and give up the centred
    // position; realised now, it is shown at once where Centre put it.
    gtk_widget_realize(widget);
#else
    wxUnusedVar(frame);
#endif
}

// GTK drops a close request for a window while another window holds the
// modal grab, so the main window's close box or the window manager's close
// did nothing while the About box was up. While one of these is alive, such a
// request ends the modal window instead and is remembered, for the caller to
// carry out once the modal loop has returned.
class GtkCloseEndsModal
{
public:
    explicit GtkCloseEndsModal(wxFrame* frame) : frame_(frame)
    {
        gdk_event_handler_set(OnEvent, this, NULL);
    }
    // Back to GTK's own dispatch, through a forwarder of the right type.
    ~GtkCloseEndsModal() { gdk_event_handler_set(ToGtk, NULL, NULL); }
    GtkCloseEndsModal(const GtkCloseEndsModal&) = delete;
    GtkCloseEndsModal& operator=(const GtkCloseEndsModal&) = delete;

    bool Requested() const { return requested_; }

private:
    static void ToGtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

    static void OnEvent(GdkEvent* event, gpointer data)
    {
        GtkCloseEndsModal* self = static_cast<GtkCloseEndsModal*>(data);
        GtkWidget* frame = self->frame_->GetHandle();
        if (event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(frame)) {
            GtkWidget* grab = gtk_grab_get_current();
            if (grab && gtk_widget_get_toplevel(grab) != frame && GTK_IS_WINDOW(gtk_widget_get_toplevel(grab))) {
                self->requested_ = true;
                gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(grab)));
            }
        }
        gtk_main_do_event(event);
    }

    wxFrame* frame_;
    bool requested_ = false;
};

}  // namespace
#endif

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

QuarnFrm::QuarnFrm(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    CreateGUIControls();
}

QuarnFrm::~QuarnFrm()
{
}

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
    edit_inputlayers->SetMaxLength(0);
    LiftTextLimit(edit_inputlayers);
    edit_inputlayers->SetFont(fontA);

    edit_outputlayers = new wxTextCtrl(panel_main, ID_EDIT_OUTPUTLAYERS, _("3"),
                                       wxPoint(76, 27), wxSize(121, 21), 0);
    edit_outputlayers->SetMaxLength(0);
    LiftTextLimit(edit_outputlayers);

    edit_learningrate = new wxTextCtrl(panel_main, ID_EDIT_LEARNINGRATE, _(".1"),
                                       wxPoint(76, 55), wxSize(121, 21), 0);
    edit_learningrate->SetMaxLength(0);
    LiftTextLimit(edit_learningrate);

    edit_bias = new wxTextCtrl(panel_main, ID_EDIT_BIAS, _("-1"),
                               wxPoint(76, 79), wxSize(121, 21), 0);
    edit_bias->SetMaxLength(0);
    LiftTextLimit(edit_bias);

    edit_iterations = new wxTextCtrl(panel_main, ID_EDIT_ITERATIONS, _("1000"),
                                     wxPoint(76, 107), wxSize(121, 21), 0);
    edit_iterations->SetMaxLength(0);
    LiftTextLimit(edit_iterations);

    butt_train = new wxButton(panel_main, ID_BUTT_TRAIN, _("Train"), wxPoint(220, 3), wxSize(43, 25), 0);
    butt_test = new wxButton(panel_main, ID_BUTT_TEST, _("Test"), wxPoint(220, 27), wxSize(43, 25), 0);
    // 54 wide, not 43: GTK's theme draws "Viz 2D" and "Viz 3D" over the borders of 43.
    butt_viz2d = new wxButton(panel_main, ID_BUTT_VIZ2D, _("Viz 2D"), wxPoint(268, 3), wxSize(54, 25), 0);
    butt_viz3d = new wxButton(panel_main, ID_BUTT_VIZ3D, _("Viz 3D"), wxPoint(268, 27), wxSize(54, 25), 0);

    text_log = new wxTextCtrl(panel_main, ID_TEXT_LOG, _(""), wxPoint(8, 159), wxSize(369, 333),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxHSCROLL);
#ifndef __WXGTK__
    // GTK's multi-line control has no length limit to lift, and asserts on the call.
    text_log->SetMaxLength(0);
#endif
    text_log->SetFont(fontC);

    label_log = new wxStaticText(panel_main, ID_LABEL_LOG, _("Log"), wxPoint(4, 139), wxSize(22, 17), 0);

    butt_create = new wxButton(panel_main, ID_BUTT_CREATE, _("Create Net"), wxPoint(220, 59), wxSize(91, 25), 0);

    menubar_main = new wxMenuBar();
    wxMenu* menu_file = new wxMenu(0);
    menubar_main->Append(menu_file, _("&File"));
    menu_file->Append(ID_MNU_EXIT_1005, _("E&xit"), _("Quit QuArN"), wxITEM_NORMAL);
    wxMenu* menu_help = new wxMenu(0);
    menubar_main->Append(menu_help, _("&Help"));
    menu_help->Append(ID_MNU_ABOUT_1006, _("&About"), _("Show about dialog"), wxITEM_NORMAL);

    SetMenuBar(menubar_main);
    toolbar_main->SetToolBitmapSize(wxSize(16, 16));
    toolbar_main->Realize();
    SetToolBar(toolbar_main);
    SetStatusBar(statusbar_main);
    SetSize(8, 8, 395, 593);
    SetTitle(_("QuArN Simulator"));
    Centre(wxBOTH);
    SetIcon(wxIcon(QuarnFrm_XPM));

#ifdef __WXGTK__
    GtkFitToolBar(toolbar_main);
    GtkKeepLabelSizes(panel_main);
    GtkKeepOuterGeometry(this);
#endif
}

void QuarnFrm::QuarnFrmClose(wxCloseEvent& WXUNUSED(event))
{
    Destroy();
}

void QuarnFrm::Mnuexit1005Click(wxCommandEvent& WXUNUSED(event))
{
    Close(true);
}

void QuarnFrm::Mnuabout1006Click(wxCommandEvent& WXUNUSED(event))
{
    wxString msg;
    msg.Printf(wxT("This is the About dialog of the minimal sample.\nWelcome to %s"), wxVERSION_STRING);
#ifdef __WXGTK__
    GtkCloseEndsModal closeEndsModal(this);
#endif
    wxMessageBox(msg, wxT("About Minimal"), wxOK | wxICON_INFORMATION, this, -1, -1);
#ifdef __WXGTK__
    if (closeEndsModal.Requested())
        Close(true);
#endif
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
    Dialog_Train* dialog = new Dialog_Train(this, 1, wxT("Training Data"), wxDefaultPosition, wxDefaultSize,
                                            wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxVSCROLL);
    dialog->Show(true);
}
