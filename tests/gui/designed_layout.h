#ifndef QUARN_TESTS_GUI_DESIGNED_LAYOUT_H
#define QUARN_TESTS_GUI_DESIGNED_LAYOUT_H

// The windows as laid out, from tests/layout/designed_layout.txt (the build
// turns it into designed_layout.inc): where every control of the two windows
// stands, what it says and which font it has, for the tests to compare with
// what the program built.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/wx.h>

#include "dialog_train.h"
#include "frm.h"
#include "wx_print.h"

namespace layout {

// clang-format off
enum class Window { Main, Dialog };
enum class Kind { Frame, Dialog, Toolbar, Panel, Label, Field, Log, Button, Grid };
enum class Font { Desktop, A, C };  // A: Arial 8, C: Courier 8
// clang-format on

struct Row
{
    Window window;
    const char* name;  // the enum member's name, "-" where the creator passes the id
    int id;
    Kind kind;
    Font font;
    wxPoint pos;   // in the parent's client area
    wxSize size;   // outer size for the top-level windows
    int gtkWidth;  // the width the GTK port asks for
    const char* text;

    // What the GTK port asks for.
    wxSize SizeOnGtk() const { return wxSize(gtkWidth, size.y); }
};

// A table id that is not the enum member's value does not build.
#define QUARN_LAYOUT_ROW(window, name, member, id, kind, font, x, y, w, h, gtkW, text) \
    static_assert((member) == (id), "designed_layout.txt gives " name " another id than the program");
#include "designed_layout.inc"
#undef QUARN_LAYOUT_ROW

inline const std::vector<Row>& All()
{
#define QUARN_LAYOUT_ROW(window, name, member, id, kind, font, x, y, w, h, gtkW, text) \
    {Window::window, name, member, Kind::kind, Font::font, {x, y}, {w, h}, gtkW, text},
    static const std::vector<Row> rows = {
#include "designed_layout.inc"
    };
#undef QUARN_LAYOUT_ROW
    return rows;
}

// The rows of one window with one of these kinds, in creation order.
inline std::vector<Row> Of(Window window, std::initializer_list<Kind> kinds)
{
    std::vector<Row> rows;
    for (const Row& r : All())
        for (Kind k : kinds)
            if (r.window == window && r.kind == k)
                rows.push_back(r);
    return rows;
}

// The main window's panel holds these.
inline std::vector<Row> PanelControls()
{
    return Of(Window::Main, {Kind::Label, Kind::Field, Kind::Log, Kind::Button});
}

// The Training Data dialog's children.
inline std::vector<Row> DialogControls()
{
    return Of(Window::Dialog, {Kind::Button, Kind::Grid});
}

// The one row of a window with that identifier; a test asking for a row the
// table lacks fails.
inline const Row& Find(Window window, int id)
{
    for (const Row& r : All())
        if (r.window == window && r.id == id)
            return r;
    throw std::logic_error("designed_layout.txt has no row for id " + std::to_string(id));
}

inline const Row& Main(int id) { return Find(Window::Main, id); }
inline const Row& Dialog(int id) { return Find(Window::Dialog, id); }
inline const Row& MainWindow() { return Main(QuarnFrm::ID_QUARNFRM); }

// The Training Data dialog itself, whose id its creator passes.
inline const Row& TrainingDialog()
{
    for (const Row& r : All())
        if (r.kind == Kind::Dialog)
            return r;
    throw std::logic_error("designed_layout.txt has no dialog row");
}

// The label that names a control: the label row whose identifier ends as the
// control's does (ID_LABEL_BIAS names ID_EDIT_BIAS, ID_LABEL_LOG ID_TEXT_LOG).
inline const Row* LabelOf(const Row& control)
{
    const char* suffix = std::strchr(control.name + 3, '_');  // past "ID_" and the kind's word
    if (std::strncmp(control.name, "ID_", 3) != 0 || suffix == nullptr)
        return nullptr;
    const std::string name = std::string("ID_LABEL") + suffix;
    for (const Row& r : All())
        if (r.window == control.window && r.kind == Kind::Label && name == r.name)
            return &r;
    return nullptr;
}

inline const Row& LabelFor(const Row& control)
{
    if (const Row* label = LabelOf(control))
        return *label;
    throw std::logic_error(std::string("designed_layout.txt has no label for ") + control.name);
}

// The main window's Tab order: the panel's fields, log and buttons in
// creation order; labels take no focus.
inline std::vector<int> TabOrder()
{
    std::vector<int> ids;
    for (const Row& r : Of(Window::Main, {Kind::Field, Kind::Log, Kind::Button}))
        ids.push_back(r.id);
    return ids;
}

// What Create Net appends to the log: "Pressed Create", then a line for each
// field in creation order, its label padded to the longest of theirs, " = "
// and its text. `typed` gives the text, in UTF-8, of the fields that no
// longer hold their initial one, by id.
inline std::string CreateNetLog(const std::map<int, std::string>& typed = {})
{
    const std::vector<Row> fields = Of(Window::Main, {Kind::Field});
    std::size_t width = 0;
    for (const Row& f : fields)
        width = std::max(width, std::strlen(LabelFor(f).text));
    std::string log = "Pressed Create\n";
    for (const Row& f : fields) {
        const auto t = typed.find(f.id);
        std::string label = LabelFor(f).text;
        label.resize(width, ' ');
        log += label + " = " + (t != typed.end() ? t->second : std::string(f.text)) + "\n";
    }
    return log;
}

inline wxClassInfo* ClassOf(Kind kind)
{
    switch (kind) {
    case Kind::Frame: return wxCLASSINFO(wxFrame);
    case Kind::Dialog: return wxCLASSINFO(wxDialog);
    case Kind::Toolbar: return wxCLASSINFO(wxToolBar);
    case Kind::Panel: return wxCLASSINFO(wxPanel);
    case Kind::Label: return wxCLASSINFO(wxStaticText);
    case Kind::Field:
    case Kind::Log: return wxCLASSINFO(wxTextCtrl);
    case Kind::Button: return wxCLASSINFO(wxButton);
    case Kind::Grid: return wxCLASSINFO(wxGrid);
    }
    return nullptr;
}

inline std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

}  // namespace layout

#endif
