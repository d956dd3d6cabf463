/*
 * Builds a fixed-layout dialog with two buttons over an editable grid; the constructor creates
 * everything, and closing the window destroys it.
 */
#include "dialog_train.h"

#include "grid_cursor.h"
#include "grid_keys.h"
#include "first_placement.h"
#include "gtk_a11y.h"
#include "live_layout.h"

#include "images/Dialog_Train_XPM.xpm"

Dialog_Train::Dialog_Train(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    CreateGUIControls();
}

Dialog_Train::~Dialog_Train()
{
}

void Dialog_Train::CreateGUIControls()
{
    // Centre replaces the position 11, 9 and works from the size set here, so it has to come
    // second.
    SetSize(11, 9, 306, 500);
    SetTitle(_("Training Data"));
    Centre(wxBOTH);
    SetIcon(wxIcon(Dialog_Train_XPM));

    // Creation order sets the tab order: Save comes before Random although it stands to its right.
    butt_save = new wxButton(this, ID_BUTT_SAVE, _("Save"), wxPoint(76, 0), wxSize(75, 25), 0);
    butt_random = new wxButton(this, ID_BUTT_RANDOM, _("Random"), wxPoint(0, 0), wxSize(75, 25), 0);
    grid_train = new wxGrid(this, ID_GRID_TRAIN, wxPoint(0, 28), wxSize(268, 440), wxVSCROLL | wxTAB_TRAVERSAL);

    grid_train->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Courier")));

    grid_train->SetDefaultColSize(50, false);
    grid_train->SetDefaultRowSize(25, false);
    grid_train->SetColLabelSize(50);
    grid_train->SetRowLabelSize(25);
    grid_train->CreateGrid(10, 2, wxGrid::wxGridSelectCells);

    LiveLayout::Attach(this, nullptr, grid_train);
    // Records the current size and position, so sizing and centring come first; the grid gives up
    // height on a low screen.
    KeepOuterGeometry(this, grid_train);

    LeaveGridByKeyboard(grid_train);
    ShowCursorOnFocus(grid_train);
    NameGrid(grid_train, _("Training Data"));
    // Save is first in the keyboard order, so it takes the first focus.
    butt_save->SetFocus();
}

wxBEGIN_EVENT_TABLE(Dialog_Train, wxDialog)
    EVT_CLOSE(Dialog_Train::Dialog_TrainClose)
wxEND_EVENT_TABLE()

void Dialog_Train::Dialog_TrainClose(wxCloseEvent& WXUNUSED(event))
{
    // Deletes the child controls too, so pointers to the dialog or its grid must not outlive this.
    Destroy();
}
