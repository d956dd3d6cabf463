#ifndef QUARN_GUI_CLOSE_ENDS_MODAL_H
#define QUARN_GUI_CLOSE_ENDS_MODAL_H

#include <wx/modalhook.h>
#include <wx/wx.h>

// Keeps a frame alive while it runs a modal box of its own. Destroying the
// frame from inside that box's loop would free it under the caller, which
// goes on using it when the box returns; so while one of these is alive, a
// close request for the frame ends the box instead and is remembered, for
// the caller to carry out once the box has returned.
//
// GTK drops a close request for a window while another one holds the modal
// grab; on GTK this also catches the window manager's request before that.
class CloseEndsModal : public wxModalDialogHook
{
public:
    explicit CloseEndsModal(wxFrame* frame);
    ~CloseEndsModal() override;
    CloseEndsModal(const CloseEndsModal&) = delete;
    CloseEndsModal& operator=(const CloseEndsModal&) = delete;

    // For the frame's close handler: true when the frame is running a modal
    // box, which this ends, remembering the request; the frame must not be
    // destroyed then.
    static bool Defer(wxWindow* frame);

    bool Requested() const { return requested_; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void EndBox();
#ifdef __WXGTK__
    static void OnEvent(union _GdkEvent* event, void* data);
#endif
    wxFrame* frame_;
    wxDialog* box_ = nullptr;
    CloseEndsModal* outer_;
    bool requested_ = false;
};

#endif
