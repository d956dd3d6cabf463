// The windows under the common desktops' default fonts: every label and
// button in the desktop's font holds its text where the layout put it, and
// the log and the grid stay whole.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <wx/grid.h>
#include <wx/wx.h>

#include "designed_layout.h"
#include "main_window_fixture.h"

namespace {

// Runs each test once for every entry of kFonts, with GTK's gtk-font-name setting switched to that
// entry before the base fixture's SetUp and restored after its TearDown. Where a font's family is
// missing, the test is skipped, or fails if QUARN_REQUIRE_FONTS is set. The tests walk the layout
// table's rows, so expected positions come from there, and a control may exceed its designed size
// only as far as its text needs.
struct DesktopFont
{
    // clang-format off
    const char* name;    // as GTK's gtk-font-name takes it
    const char* family;  // as fontconfig knows it
    const char* package; // the Debian package that has it
    // clang-format on
};

// GoogleTest finds this by argument-dependent lookup and prints the font's name for a failing
// parameter instead of the struct's raw bytes.
void PrintTo(const DesktopFont& f, std::ostream* os)
{
    *os << f.name;
}

// GNOME's, and the common Sans of the other desktops, up to 11 points.
const DesktopFont kFonts[] = {
    {"Cantarell 11", "Cantarell", "fonts-cantarell"},
    {"DejaVu Sans 10", "DejaVu Sans", "fonts-dejavu-core"},
    {"DejaVu Sans 11", "DejaVu Sans", "fonts-dejavu-core"},
    {"Noto Sans 10", "Noto Sans", "fonts-noto-core"},
};

// The match is exact, case included. Checking first matters because fontconfig quietly substitutes
// another family for a missing one, and the test would then measure the wrong font.
bool Installed(const char* family)
{
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &n);
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
        found = std::string(pango_font_family_get_name(families[i])) == family;
    // Pango hands over only the array; the families in it belong to the font map and must not be
    // freed.
    g_free(families);
    return found;
}

// The labels and buttons of a window that take the desktop's font.
std::vector<layout::Row> InDesktopFont(layout::Window window)
{
    std::vector<layout::Row> rows;
    for (const layout::Row& r : layout::Of(window, {layout::Kind::Label, layout::Kind::Button}))
        if (r.font == layout::Font::Desktop)
            rows.push_back(r);
    return rows;
}

class DesktopFonts : public guitest::MainWindowTest, public testing::WithParamInterface<DesktopFont>
{
protected:
    void SetUp() override
    {
        const DesktopFont& f = GetParam();
        if (!Installed(f.family)) {
            // Only the variable's presence counts, not its value. FAIL and GTEST_SKIP both return
            // from SetUp, so the setting stays untouched.
            if (std::getenv("QUARN_REQUIRE_FONTS")) {
                FAIL() << f.family << " is not installed (" << f.package << ")";
            }
            GTEST_SKIP() << f.family << " is not installed (" << f.package << ")";
        }
        GtkSettings* settings = gtk_settings_get_default();
        gchar* before = nullptr;
        g_object_get(settings, "gtk-font-name", &before, NULL);
        previous_ = before ? before : "";
        g_free(before);
        g_object_set(settings, "gtk-font-name", f.name, NULL);
        changed_ = true;
        MainWindowTest::SetUp();
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        // GoogleTest calls TearDown even when SetUp skipped or failed, so changed_ tells whether
        // there is a previous font to restore.
        if (changed_)
            g_object_set(gtk_settings_get_default(), "gtk-font-name", previous_.c_str(), NULL);
    }

    static void ExpectHoldsItsText(wxWindow* top, const layout::Row& p)
    {
        wxWindow* w = top->FindWindow(p.id);
        // A missing control ends only this helper; the caller's loop goes on to the next row.
        ASSERT_NE(w, nullptr) << p.name;
        SCOPED_TRACE(testing::Message() << "\"" << w->GetLabel().utf8_str().data() << "\"");
        const wxFont font = w->GetFont();
        const wxString wanted = wxString::FromUTF8(GetParam().family);
        EXPECT_EQ(font.GetFaceName(), wanted) << "the control does not have the desktop's font";
        EXPECT_EQ(w->GetPosition(), p.pos);
        // Each dimension grows separately: a row of 60x17 whose text needs 66x16 is expected at
        // 66x17.
        wxSize size = p.SizeOnGtk();
        size.IncTo(guitest::TextNeed(w));
        EXPECT_EQ(w->GetSize(), size);
    }

private:
    std::string previous_;
    bool changed_ = false;
};

TEST_P(DesktopFonts, LabelsAndButtonsHoldTheirTextWhereTheyStand)
{
    for (const layout::Row& p : InDesktopFont(layout::Window::Main))
        ExpectHoldsItsText(frame, p);
    Dialog_Train* dialog = OpenDialogWithTool();
    ASSERT_NE(dialog, nullptr);
    for (const layout::Row& p : InDesktopFont(layout::Window::Dialog))
        ExpectHoldsItsText(dialog, p);
}

TEST_P(DesktopFonts, LogClearsTheStatusBarAndTheGridIsWhole)
{
    wxWindow* panel = Find(QuarnFrm::ID_PANEL_MAIN);
    for (wxWindow* control : panel->GetChildren())
        EXPECT_TRUE(panel->GetScreenRect().Contains(control->GetScreenRect())) << control->GetId();
    // GetBottom is the last pixel row inside the rectangle, so touching is allowed: a log at y
    // 100, 50 tall, ends at 149 and clears a bar starting at 150.
    EXPECT_LT(Find(QuarnFrm::ID_TEXT_LOG)->GetScreenRect().GetBottom(),
              frame->GetStatusBar()->GetScreenRect().GetTop());

    Dialog_Train* dialog = OpenDialogWithTool();
    ASSERT_NE(dialog, nullptr);
    wxGrid* grid = guitest::GridOf(dialog);
    EXPECT_LE(grid->GetRect().GetBottom(), dialog->GetClientSize().y - 1);
    EXPECT_TRUE(grid->IsVisible(9, 1, true));
}

INSTANTIATE_TEST_SUITE_P(Common, DesktopFonts, testing::ValuesIn(kFonts),
                         [](const testing::TestParamInfo<DesktopFont>& info) {
                             // GoogleTest allows no spaces in these names and wants them unique.
                             // "DejaVu Sans 10" becomes "DejaVuSans10", and the kept size tells it
                             // from the 11 point entry.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace
