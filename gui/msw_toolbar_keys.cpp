#include "msw_toolbar_keys.h"

#ifdef __WXMSW__

#include <wx/msw/private.h>
#include <wx/msw/wrapcctl.h>

namespace {

// The panel's first (or last) control that Tab stops at.
wxWindow* EndStop(wxWindow* panel, bool first)
{
    const wxWindowList& children = panel->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        wxWindow* child = children[first ? i : children.size() - 1 - i];
        if (child->CanAcceptFocusFromKeyboard())
            return child;
    }
    return NULL;
}

// The panel's control that has the focus, or holds the window that has it.
wxWindow* FocusedChild(wxWindow* panel)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w->GetParent() == panel)
            return w;
    return NULL;
}

bool IsStop(const wxToolBarToolBase* tool)
{
    return tool->IsButton() && tool->IsEnabled();
}

// The native buttons are the tools, in the same order (separators included).
int CurrentTool(wxToolBar* toolbar)
{
    return static_cast<int>(::SendMessage(GetHwndOf(toolbar), TB_GETHOTITEM, 0, 0));
}

void SetCurrentTool(wxToolBar* toolbar, int pos)
{
    ::SendMessage(GetHwndOf(toolbar), TB_SETHOTITEM, pos, 0);
}

// The next tool that can be pressed from pos in the direction step, or pos
// itself at the end of the bar.
int NextStop(wxToolBar* toolbar, int pos, int step)
{
    const int count = static_cast<int>(toolbar->GetToolsCount());
    for (int p = pos + step; p >= 0 && p < count; p += step)
        if (IsStop(toolbar->GetToolByPos(p)))
            return p;
    return pos;
}

void EnterToolBar(wxToolBar* toolbar, bool atFirst)
{
    // wxMSW's wxToolBar::SetFocus does nothing, so that a tool bar never
    // takes the focus by itself.
    ::SetFocus(GetHwndOf(toolbar));
    const int count = static_cast<int>(toolbar->GetToolsCount());
    SetCurrentTool(toolbar, atFirst ? NextStop(toolbar, -1, 1) : NextStop(toolbar, count, -1));
}

void PressTool(wxToolBar* toolbar, int pos)
{
    wxToolBarToolBase* tool = toolbar->GetToolByPos(pos);
    if (!tool || !IsStop(tool))
        return;
    if (tool->CanBeToggled())
        toolbar->ToggleTool(tool->GetId(), !tool->IsToggled());
    toolbar->OnLeftClick(tool->GetId(), tool->IsToggled());
}

void OnToolBarKey(wxToolBar* toolbar, wxWindow* panel, wxKeyEvent& event)
{
    const int pos = CurrentTool(toolbar);
    const int count = static_cast<int>(toolbar->GetToolsCount());
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (wxWindow* stop = EndStop(panel, !event.ShiftDown()))
            stop->SetFocusFromKbd();
        break;
    case WXK_LEFT:
    case WXK_UP:
        SetCurrentTool(toolbar, pos < 0 ? NextStop(toolbar, -1, 1) : NextStop(toolbar, pos, -1));
        break;
    case WXK_RIGHT:
    case WXK_DOWN:
        SetCurrentTool(toolbar, NextStop(toolbar, pos, 1));
        break;
    case WXK_HOME:
        SetCurrentTool(toolbar, NextStop(toolbar, -1, 1));
        break;
    case WXK_END:
        SetCurrentTool(toolbar, NextStop(toolbar, count, -1));
        break;
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        PressTool(toolbar, pos);
        break;
    default:
        event.Skip();
    }
}

}  // namespace

void ToolBarInTabOrder(wxToolBar* toolbar, wxWindow* panel)
{
    // Tab (or Ctrl+Tab) past the panel's last control goes to the tool bar,
    // Shift+Tab before its first too; the panel handles every other move.
    panel->Bind(wxEVT_NAVIGATION_KEY, [toolbar, panel](wxNavigationKeyEvent& event) {
        wxWindow* focused = FocusedChild(panel);
        if (event.IsFromTab() && focused && focused == EndStop(panel, !event.GetDirection()))
            EnterToolBar(toolbar, event.GetDirection());
        else
            event.Skip();
    });
    toolbar->Bind(wxEVT_KEY_DOWN, [toolbar, panel](wxKeyEvent& event) { OnToolBarKey(toolbar, panel, event); });
    // The highlight shows where the keyboard is; it goes with the focus.
    toolbar->Bind(wxEVT_KILL_FOCUS, [toolbar](wxFocusEvent& event) {
        SetCurrentTool(toolbar, -1);
        event.Skip();
    });
}

#else

void ToolBarInTabOrder(wxToolBar*, wxWindow*)
{
}

#endif
