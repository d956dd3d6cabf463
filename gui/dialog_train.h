/*
 * Declares a dialog that builds its controls in its constructor and destroys itself when closed,
 * so it has to be created with new.
 */
#ifndef QUARN_GUI_DIALOG_TRAIN_H
#define QUARN_GUI_DIALOG_TRAIN_H

#include <wx/wx.h>
#include <wx/dialog.h>
#include <wx/grid.h>

// The Training Data window: a 10 x 2 grid under the Random and Save buttons.
class Dialog_Train : public wxDialog
{
public:
    Dialog_Train(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos, const wxSize& size, long style);
    virtual ~Dialog_Train();

    void Dialog_TrainClose(wxCloseEvent& event);

    enum
    {
        ID_GRID_TRAIN = 1002,
        ID_BUTT_RANDOM = 1003,
        ID_BUTT_SAVE = 1004
    };

private:
    void CreateGUIControls();

    // Children of the dialog, deleted by wx along with it; these pointers do not own them.
    wxButton* butt_save;
    wxButton* butt_random;
    wxGrid* grid_train;

    wxDECLARE_EVENT_TABLE();
};

#endif
