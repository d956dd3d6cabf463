// Test probe, run under wine beside the program: prints where a window is on
// the screen as Windows itself sees it, so that the scripts can click real
// controls with xdotool and compare outer rectangles.
//
//   wininfo TITLE             x y w h of the top-level window titled TITLE
//   wininfo TITLE ID          x y w h of its descendant with control id ID
//   wininfo TITLE ID buttons  w h of the buttons of the tool bar with id ID
//   wininfo TITLE box         the text of the message box titled TITLE (an
//                             installer's window and its box share a title)
//
// Exit status 1 when the window is not there.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "widen.h"

namespace {

struct Box
{
    std::wstring title;
    HWND found;
};

struct Search
{
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND window, LPARAM data)
{
    Search* search = reinterpret_cast<Search*>(data);
    if (GetDlgCtrlID(window) == search->id) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A message box: its text and icon are controls 0xFFFF and 0x440 (wine's and
// Windows' own box template).
BOOL CALLBACK MatchBox(HWND window, LPARAM data)
{
    Box* box = reinterpret_cast<Box*>(data);
    wchar_t title[256];
    GetWindowTextW(window, title, 256);
    if (box->title == title && GetDlgItem(window, 0xFFFF) && GetDlgItem(window, 0x440)) {
        box->found = window;
        return FALSE;
    }
    return TRUE;
}

int PrintBoxText(const char* title)
{
    Box box = {Widen(title), nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&box));
    if (!box.found)
        return 1;
    wchar_t text[4096];
    GetDlgItemTextW(box.found, 0xFFFF, text, 4096);
    char utf8[16384];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: wininfo TITLE [ID [buttons] | box]\n");
        return 2;
    }
    if (argc == 3 && std::string(argv[2]) == "box")
        return PrintBoxText(argv[1]);
    HWND window = FindWindowW(nullptr, Widen(argv[1]).c_str());
    if (!window)
        return 1;
    if (argc >= 3) {
        Search search = {std::atoi(argv[2]), nullptr};
        EnumChildWindows(window, MatchId, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            return 1;
        window = search.found;
    }
    if (argc == 4) {
        // The size comes back in the result itself, so this works across processes.
        const LRESULT size = SendMessageW(window, TB_GETBUTTONSIZE, 0, 0);
        std::printf("%d %d\n", LOWORD(size), HIWORD(size));
        return 0;
    }
    RECT r;
    if (!GetWindowRect(window, &r))
        return 1;
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}
