#ifndef QUARN_GUI_GTK_FIT_H
#define QUARN_GUI_GTK_FIT_H

#include <wx/wx.h>

// What the GTK port needs so that the windows come out as laid out, under a
// real window manager; elsewhere each of these does nothing.

// GTK's default theme pads a tool bar of 16-pixel tools to 42 pixels; this
// brings the bar back to the height it was created with.
void FitToolBarToTheme(wxToolBar* toolbar);

// wxGTK refits a static text to its label, measured in the default font,
// when its font is set; the panel's labels get back the sizes they were
// created with.
void KeepLabelSizes(wxWindow* panel);

// Lets every label and button among the window's children grow, where it
// stands, to what its text needs in the font it has: a larger desktop font
// (Cantarell 11, say) would otherwise cut descenders and letters. Sizes that
// already hold the text stay as they are.
void FitToText(wxWindow* parent);

// Keeps a fixed-size window at the outer size and centred place it was given
// once the window manager reports its decoration, which wxGTK learns only
// after mapping; where the decoration is thicker than that size allows for
// the controls, the outer size grows by exactly the difference. Call it with
// every control in place.
void KeepOuterGeometry(wxTopLevelWindow* window);

// Whether a window's first placement is over: the window manager's extents
// came and were acted on, or there is nothing of the kind to wait for.
bool IsPlaced(wxTopLevelWindow* window);

// GTK drops a close request for a window while another one holds the modal
// grab. While one of these is alive, a close request for the frame ends the
// modal window instead and is remembered, for the caller to carry out once
// the modal loop has returned.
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
