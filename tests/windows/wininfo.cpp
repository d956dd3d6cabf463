// Test probe, run under wine beside the program: prints where a window is on
// the screen as Windows itself sees it, so that the scripts can click real
// controls with xdotool and compare outer rectangles.
//
//   wininfo TITLE             x y w h of the top-level window titled TITLE
//   wininfo TITLE ID          x y w h of its descendant with control id ID
//   wininfo TITLE ID buttons  w h of the buttons of the tool bar with id ID
//
// Exit status 1 when the window is not there.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "widen.h"

namespace {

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: wininfo TITLE [ID [buttons]]\n");
        return 2;
    }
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
