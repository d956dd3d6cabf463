/*
 * Reads window properties back through GDK, so that tests see what is stored on the X server and
 * not what the toolkit remembers. Each reader finds the GdkWindow with GdkOf, fetches the
 * property, copies it into a standard container and frees GDK's buffer. A window that is not
 * realized, or a property that is missing or of the wrong type or format, gives an empty result.
 * NormalHints decodes the numbers that CardinalProperty returns.
 */
#ifndef QUARN_TESTS_GUI_X11_PROPS_H
#define QUARN_TESTS_GUI_X11_PROPS_H

// What the X server and the window manager hold about a top-level window.
#include <string>
#include <vector>

#include <wx/wx.h>

#include <gtk/gtk.h>

namespace guitest {

inline GdkWindow* GdkOf(wxWindow* tlw)
{
    return gtk_widget_get_window(tlw->GetHandle());
}

// The raw 32-bit items of a property, or nothing when it is not set.
inline std::vector<long> CardinalProperty(wxWindow* tlw, const char* name,
                                          GdkAtom type = GDK_NONE)
{
    GdkWindow* window = GdkOf(tlw);
    if (!window)
        return {};
    GdkAtom actual;
    gint format = 0, length = 0;
    // Stays null when nothing is fetched, and g_free accepts null.
    guchar* data = nullptr;
    std::vector<long> items;
    // clang-format off
    if (gdk_property_get(window, gdk_atom_intern(name, FALSE), type, 0, 1 << 16, FALSE,
                         &actual, &format, &length, &data) && format == 32) {
        // GDK hands out 32-bit items as C longs and counts length in bytes. With 8-byte longs,
        // four items give length 32, and 32 / 8 is 4 again.
        const long* p = reinterpret_cast<const long*>(data);
        items.assign(p, p + length / sizeof(long));
    }
    // clang-format on
    g_free(data);
    return items;
}

inline std::vector<std::string> AtomListProperty(wxWindow* tlw, const char* name)
{
    GdkWindow* window = GdkOf(tlw);
    if (!window)
        return {};
    GdkAtom actual;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    std::vector<std::string> names;
    if (gdk_property_get(window, gdk_atom_intern(name, FALSE), gdk_atom_intern("ATOM", FALSE), 0,
                         1 << 16, FALSE, &actual, &format, &length, &data)) {
        // For the type ATOM, GDK has already converted the X atoms to GdkAtom, so the step is the
        // size of that type.
        const GdkAtom* atoms = reinterpret_cast<const GdkAtom*>(data);
        for (size_t i = 0; i < length / sizeof(GdkAtom); ++i) {
            gchar* n = gdk_atom_name(atoms[i]);
            names.push_back(n);
            // The vector holds its own copy, and the name from gdk_atom_name belongs to the
            // caller.
            g_free(n);
        }
    }
    g_free(data);
    return names;
}

inline std::string Utf8Property(wxWindow* tlw, const char* name)
{
    GdkWindow* window = GdkOf(tlw);
    if (!window)
        return {};
    GdkAtom actual;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    std::string text;
    // clang-format off
    if (gdk_property_get(window, gdk_atom_intern(name, FALSE), gdk_atom_intern("UTF8_STRING", FALSE),
                         0, 1 << 16, FALSE, &actual, &format, &length, &data) && format == 8)
        // clang-format on
        text.assign(reinterpret_cast<const char*>(data), length);
    g_free(data);
    return text;
}

// min and max mean something only when valid is true.
struct SizeHints
{
    bool valid = false;
    wxSize min, max;
};

// WM_NORMAL_HINTS: flags, four obsolete fields, then the smallest and the
// largest size (ICCCM 4.1.2.3).
inline SizeHints NormalHints(wxWindow* tlw)
{
    const long PMinSize = 1 << 4, PMaxSize = 1 << 5;
    const std::vector<long> h = CardinalProperty(tlw, "WM_NORMAL_HINTS",
                                                 gdk_atom_intern("WM_SIZE_HINTS", FALSE));
    SizeHints hints;
    // Index 8 is read below, hence nine items. Both flags are required: 0x30 passes, while 0x10, a
    // minimum alone, leaves valid false.
    if (h.size() >= 9 && (h[0] & PMinSize) && (h[0] & PMaxSize)) {
        hints.valid = true;
        hints.min = wxSize(h[5], h[6]);
        hints.max = wxSize(h[7], h[8]);
    }
    return hints;
}

}  // namespace guitest

#endif
