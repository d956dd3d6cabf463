// Test helper, run under wine: holds a file or folder open as a viewer or
// editor might, reading and sharing reading only, so that no other program
// may write, rename or delete it while it runs.
//
//   holdfile PATH MARKER   opens PATH, then creates MARKER, and keeps PATH
//                          open until MARKER is deleted
//
// Exit status 1 when PATH cannot be opened.
#include <windows.h>

#include <cstdio>

#include "widen.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: holdfile PATH MARKER\n");
        return 2;
    }
    // Backup semantics: folders open too.
    HANDLE held = CreateFileW(Widen(argv[1]).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holdfile: cannot open %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    const std::wstring marker = Widen(argv[2]);
    HANDLE made = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holdfile: cannot create %s\n", argv[2]);
        return 1;
    }
    CloseHandle(made);
    while (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        Sleep(50);
    CloseHandle(held);
    return 0;
}
