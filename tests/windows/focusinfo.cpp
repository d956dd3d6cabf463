// Test probe, run under wine beside the program: prints which control of a
// window has the keyboard focus, as Windows itself sees it.
//
//   focusinfo TITLE   ID HOT: the control id of the focused window in the
//                     thread of the top-level window titled TITLE, and, when
//                     it is a tool bar, its hot item (-1 for none, or when
//                     it is no tool bar)
//
// Exit status 1 when the window is not there or nothing has the focus.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "widen.h"

namespace {

bool IsToolBar(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return std::wstring(name) == TOOLBARCLASSNAMEW;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: focusinfo TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, Widen(argv[1]).c_str());
    if (!window)
        return 1;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus)
        return 1;
    const LRESULT hot = IsToolBar(info.hwndFocus) ? SendMessageW(info.hwndFocus, TB_GETHOTITEM, 0, 0) : -1;
    std::printf("%d %d\n", GetDlgCtrlID(info.hwndFocus), static_cast<int>(hot));
    return 0;
}
