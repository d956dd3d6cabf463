#ifndef QUARN_TESTS_GUI_TEST_H
#define QUARN_TESTS_GUI_TEST_H

// What the GUI tests share: waiting for a state, real input through the X
// server (XTest) and real geometry from the window manager, so that no test
// shortcuts the toolkit's event delivery or guesses how long something takes.

#include <functional>

#include <wx/wx.h>

#include "wx_print.h"

namespace guitest {

// Runs the event loop until done() holds or timeout_ms passes; returns done().
// poll_us is the pause between looks; short for loops of many quick steps.
inline bool WaitFor(const std::function<bool()>& done, int timeout_ms = 3000, unsigned long poll_us = 5000)
{
    const wxLongLong until = wxGetLocalTimeMillis() + timeout_ms;
    while (!done()) {
        if (wxGetLocalTimeMillis() > until)
            return false;
        wxTheApp->Yield(true);
        wxMicroSleep(poll_us);
    }
    return true;
}

// A round trip to the X server, then every event that came of it handled:
// what this process asked of the server is done, and the toolkit has seen it.
void Flush();

// A round trip through the window manager: it has handled every request this
// process made before the call, and the toolkit has seen its answers. False
// where the window manager does not answer (kwin).
bool SyncWithWindowManager(int timeout_ms = 5000);

// ---- Input ------------------------------------------------------------------

// Moves the pointer to a screen point and clicks the left button there.
void ClickAt(const wxPoint& screen);

// Presses and releases the left button where the pointer is and returns at
// once; the caller waits for the effect. For clicks by the thousand.
void QuickClick();

// Moves the pointer and returns at once, likewise.
void QuickMove(const wxPoint& screen);

// Raises the window's top-level parent and clicks the centre of the window.
void Click(wxWindow* window);

// Types ASCII text into whatever has the keyboard focus.
void Type(const char* text);

// One key, with optional modifiers (wxMOD_CONTROL, ...).
void Key(int keycode, int modifiers = wxMOD_NONE);

// Opens a menu of the frame's menu bar with Alt and its mnemonic, as a
// keyboard user does, and waits until it is open.
bool OpenMenu(wxFrame* frame, char mnemonic);

// Clicks into a field, selects all its text and types the replacement;
// returns whether the field then holds exactly that text.
bool ReplaceText(wxTextCtrl* field, const char* text);

// ---- Windows and the window manager -----------------------------------------

// Screen rectangle of a tool as GTK laid it out (wxToolBar cannot tell on GTK).
wxRect ToolScreenRect(wxToolBar* toolbar, int toolId);

// Outer rectangle of a top-level window, the window manager's frame included.
wxRect OuterRect(wxTopLevelWindow* window);

// Waits until a shown window is placed for good: the window manager has
// framed it, the program has acted on the frame extents, and the outer
// rectangle is the one the toolkit holds.
bool WaitUntilPlaced(wxTopLevelWindow* window, int timeout_ms = 10000);

// Moves a placed window's outer top-left corner and waits until the window
// manager has it there.
bool MoveFramed(wxTopLevelWindow* window, const wxPoint& outer);

// Raises a window and waits until it is the topmost on the screen.
bool RaiseAndWait(wxTopLevelWindow* window);

// The X window of a top-level window, as wmctrl and xdotool see it.
unsigned long XWindowOf(wxTopLevelWindow* window);

// Screen position of that X window's top-left corner (inside the frame).
wxPoint XWindowOrigin(wxTopLevelWindow* window);

// The window manager's frame window around it (the window itself where
// nothing frames it).
unsigned long XFrameOf(wxTopLevelWindow* window);

// Asks the window manager to close a window (WM_DELETE_WINDOW), as its close box does.
bool RequestCloseByWindowManager(wxTopLevelWindow* window);

// The window manager's _NET_WM_ALLOWED_ACTIONS for the window, as xprop prints them.
wxString AllowedActions(wxTopLevelWindow* window);

// Whether GTK lets the user resize the window.
bool IsResizableByUser(wxTopLevelWindow* window);

// Height of the frame's menu bar as GTK allocated it.
int MenuBarHeight(wxFrame* frame);

}  // namespace guitest

#endif
