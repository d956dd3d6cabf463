#ifndef QUARN_TESTS_WINDOWS_WIDEN_H
#define QUARN_TESTS_WINDOWS_WIDEN_H

// The probes take window titles as UTF-8 arguments; Windows compares them as UTF-16.

#include <windows.h>

#include <string>

inline std::wstring Widen(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
    return wide;
}

#endif
