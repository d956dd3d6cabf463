#ifndef QUARN_TESTS_GUI_WX_PRINT_H
#define QUARN_TESTS_GUI_WX_PRINT_H

// How a failing check shows wx's geometry: as numbers, not GoogleTest's dump
// of the object's bytes. Found by argument-dependent lookup, so they stay in
// wx's (the global) namespace.

#include <ostream>

#include <wx/gdicmn.h>

inline void PrintTo(const wxSize& s, std::ostream* os)
{
    *os << s.x << "x" << s.y;
}

inline void PrintTo(const wxPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const wxRect& r, std::ostream* os)
{
    *os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

#endif
