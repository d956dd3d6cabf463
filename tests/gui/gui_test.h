#ifndef QUARN_TESTS_GUI_TEST_H
#define QUARN_TESTS_GUI_TEST_H

#include <functional>

#include <wx/wx.h>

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

// Lets pending events, idle processing and the window manager settle.
inline void Settle(int ms = 200)
{
    const wxLongLong until = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

}  // namespace guitest

#endif
