#ifndef QUARN_GUI_CLOSE_ENDS_MODAL_H
#define QUARN_GUI_CLOSE_ENDS_MODAL_H

#include <wx/wx.h>

// GTK drops a close request for a window while another one holds the modal
// grab. While one of these is alive, a close request for the frame ends the
// modal window instead and is remembered, for the caller to carry out once
// the modal loop has returned. Elsewhere the toolkit routes the request
// itself, and this does nothing.
class CloseEndsModal
{
public:
    explicit CloseEndsModal(wxFrame* frame);
    ~CloseEndsModal();
    CloseEndsModal(const CloseEndsModal&) = delete;
    CloseEndsModal& operator=(const CloseEndsModal&) = delete;

    bool Requested() const { return requested_; }

private:
#ifdef __WXGTK__
    static void OnEvent(union _GdkEvent* event, void* data);
#endif
    wxFrame* frame_;
    bool requested_ = false;
};

#endif
