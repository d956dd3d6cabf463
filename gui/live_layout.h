#ifndef QUARN_GUI_LIVE_LAYOUT_H
#define QUARN_GUI_LIVE_LAYOUT_H

#include <vector>

#include <wx/grid.h>
#include <wx/wx.h>

// Lays a window out for the size its text comes in: the layout scaled for the
// text resolution (GTK) or the screen's DPI (Windows), the tool bar for the
// theme, labels and buttons for the desktop's font, the whole within the work
// area. It remembers the layout the window was built with and lays the window
// out again from it, the same way, whenever the resolution or the DPI changes
// while the window is open. The controls stay the same windows, so what they
// hold (typed text, the log, a selection, the focus) stays.
class LiveLayout
{
public:
    // Call it once, with every control in place at its designed size.
    // `scrolling` grows half as much as the rest (layout_scale.h);
    // `yielding` gives up height where the window would not fit the screen.
    static void Attach(wxTopLevelWindow* window, wxWindow* scrolling, wxWindow* yielding);

private:
    LiveLayout(wxTopLevelWindow* window, wxWindow* scrolling, wxWindow* yielding);
    ~LiveLayout();

    void LayOut();
    void Restore();
    void LayOutAgain();
    void OnChange();

    struct Placed
    {
        wxWindow* window;
        wxRect rect;
        wxFont font;
    };
    struct GridSizes
    {
        wxGrid* grid;
        int col, row, colLabel, rowLabel;
        wxFont cells;
    };

    wxTopLevelWindow* m_window;
    wxWindow* m_scrolling;
    wxWindow* m_yielding;
    wxSize m_size;
    std::vector<Placed> m_placed;
    std::vector<GridSizes> m_grids;
    std::vector<wxBitmap> m_tools;
    wxSize m_toolSize, m_toolBarLeast;
    bool m_pending = false;
    unsigned long m_handler = 0;
    unsigned long m_allocated = 0;
};

#endif
