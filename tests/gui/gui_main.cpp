// Main of the GUI tests: starts the toolkit once, then runs every test inside it.
#include <gtest/gtest.h>

#include <wx/wx.h>

#include "display_backend.h"
#include "gui_test.h"

namespace {

class GuiTestApp : public wxApp
{
public:
    // As the program does, before the toolkit opens its display.
    GuiTestApp() { PreferX11Backend(); }
    bool OnInit() override { return true; }
};

// A toolkit assertion is a failed test, never a dialog.
void FailOnAssert(const wxString& file, int line, const wxString& func,
                  const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << " " << msg.utf8_str().data();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test discovery at build time has no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxSetAssertHandler(FailOnAssert);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
