#ifndef QUARN_TESTS_GUI_UI_INPUT_H
#define QUARN_TESTS_GUI_UI_INPUT_H

// Real input through the X server (XTest) and real geometry from the window
// manager, for tests that must not shortcut the toolkit's event delivery.

#include <wx/wx.h>

namespace uiinput {

// Moves the pointer to a screen point and clicks the left button there.
void ClickAt(const wxPoint& screen);

// Presses and releases the left button where the pointer is, through XTest,
// and returns at once; the caller waits for the effect. wxUIActionSimulator
// waits some 40 ms per click, too slow for clicks by the thousand.
void QuickClick();

// Moves the pointer through XTest and returns at once, likewise.
void QuickMove(const wxPoint& screen);

// Raises the window's top-level parent and clicks the centre of the window.
void Click(wxWindow* window);

// Types ASCII text into whatever has the keyboard focus.
void Type(const char* text);

// One key, with optional modifiers (wxMOD_CONTROL, ...).
void Key(int keycode, int modifiers = wxMOD_NONE);

// Clicks into a field, selects all its text and types the replacement;
// returns whether the field then holds exactly that text.
bool ReplaceText(wxTextCtrl* field, const char* text);

// Screen rectangle of a tool as GTK laid it out (wxToolBar cannot tell on GTK).
wxRect ToolScreenRect(wxToolBar* toolbar, int toolId);

// Outer rectangle of a top-level window including the window manager's frame.
wxRect OuterFrameRect(wxTopLevelWindow* window);

// Waits until the window manager has framed a shown window: its frame
// extents are set and the outer size is the one the toolkit holds. Until
// then the toolkit may still resize and re-place the window.
bool WaitUntilFramed(wxTopLevelWindow* window, int timeout_ms = 10000);

// Moves a framed window's outer top-left corner and waits until the window
// manager has it there.
bool MoveFramed(wxTopLevelWindow* window, const wxPoint& outer);

// The X window of a top-level window, as wmctrl and xdotool see it.
unsigned long XWindowOf(wxTopLevelWindow* window);

// Screen position of that X window's top-left corner (inside the frame).
wxPoint XWindowOrigin(wxTopLevelWindow* window);

// Asks the window manager to close a window (WM_DELETE_WINDOW), as its close box does.
bool RequestCloseByWindowManager(wxTopLevelWindow* window);

// The window manager's _NET_WM_ALLOWED_ACTIONS for the window, as xprop prints them.
wxString AllowedActions(wxTopLevelWindow* window);

// Whether GTK lets the user resize the window.
bool IsResizableByUser(wxTopLevelWindow* window);

}  // namespace uiinput

#endif
