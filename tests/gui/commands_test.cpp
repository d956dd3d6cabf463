// The main window's commands, driven through real clicks and key presses.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/testing.h>
#include <wx/wx.h>

#include "designed_layout.h"
#include "main_window_fixture.h"

namespace {

using guitest::MainWindowTest;

// Exposes the protected static table for inspection.
struct FrameTable : QuarnFrm
{
    static const wxEventTable& Get() { return sm_eventTable; }
    // The address is taken because baseTable is a pointer and the test compares identity:
    // wxWidgets goes on to that table when no entry of the frame's own matches.
    static const wxEventTable* Base() { return &wxFrame::sm_eventTable; }
};

// One expected entry. The handler is held as wxObjectEventFunction, the common type the
// wx...EventHandler macros cast to, so close and command handlers fit one array and compare with
// what GetEvtMethod returns.
struct TableRow
{
    wxEventType type;
    int id;
    wxObjectEventFunction handler;
};

TEST(MainWindowEventTable, HasTheNineEntriesInOrderAndNothingElse)
{
    const TableRow expected[] = {
        {wxEVT_CLOSE_WINDOW, -1, wxCloseEventHandler(QuarnFrm::QuarnFrmClose)},
        {wxEVT_COMMAND_MENU_SELECTED, QuarnFrm::ID_MNU_EXIT_1005, wxCommandEventHandler(QuarnFrm::Mnuexit1005Click)},
        {wxEVT_COMMAND_MENU_SELECTED, QuarnFrm::ID_MNU_ABOUT_1006, wxCommandEventHandler(QuarnFrm::Mnuabout1006Click)},
        {wxEVT_COMMAND_BUTTON_CLICKED, QuarnFrm::ID_BUTT_CREATE, wxCommandEventHandler(QuarnFrm::butt_createClick)},
        {wxEVT_COMMAND_BUTTON_CLICKED, QuarnFrm::ID_BUTT_VIZ3D, wxCommandEventHandler(QuarnFrm::butt_viz3dClick)},
        {wxEVT_COMMAND_BUTTON_CLICKED, QuarnFrm::ID_BUTT_VIZ2D, wxCommandEventHandler(QuarnFrm::butt_viz2dClick)},
        {wxEVT_COMMAND_BUTTON_CLICKED, QuarnFrm::ID_BUTT_TEST, wxCommandEventHandler(QuarnFrm::butt_testClick)},
        {wxEVT_COMMAND_BUTTON_CLICKED, QuarnFrm::ID_BUTT_TRAIN, wxCommandEventHandler(QuarnFrm::butt_trainClick)},
        {wxEVT_COMMAND_MENU_SELECTED, QuarnFrm::ID_TOOLBUTT_NEWTRAIN,
         wxCommandEventHandler(QuarnFrm::toolbutt_newtrainClick)},
    };
    // The static table is read as data; no window is created and no event is sent. The walk below
    // goes in step with the expected rows, so a swapped pair fails as much as a wrong entry does.
    const wxEventTable& table = FrameTable::Get();
    EXPECT_EQ(table.baseTable, FrameTable::Base());

    const wxEventTableEntry* entry = table.entries;
    for (const TableRow& row : expected) {
        SCOPED_TRACE(testing::Message() << "entry for id " << row.id);
        // An entry with a null m_fn ends the table. This has to be an ASSERT: the checks below
        // dereference m_fn, and another step would read past the end of the array.
        ASSERT_NE(entry->m_fn, nullptr) << "table ends early";
        EXPECT_EQ(entry->m_eventType, row.type);
        EXPECT_EQ(entry->m_id, row.id);
        EXPECT_EQ(entry->m_lastId, -1) << "a single identifier, not a range";
        EXPECT_TRUE(entry->m_fn->GetEvtMethod() == row.handler);
        EXPECT_EQ(entry->m_callbackUserData, nullptr);
        ++entry;
    }
    EXPECT_EQ(entry->m_fn, nullptr) << "more than nine entries";
}

// ---- Create Net -------------------------------------------------------------

// The block Create Net appends, with one field's text in place of its initial one.
wxString Block(int field = 0, const wxString& text = wxString())
{
    // Field 0 leaves the map empty, giving the block with all initial texts. Any other id gets an
    // entry even when the text is empty, and CreateNetLog looks for the entry, not for a non-empty
    // text, so an emptied field yields \"label = \" and nothing after it.
    std::map<int, std::string> typed;
    if (field != 0)
        typed[field] = text.utf8_string();
    return wxString::FromUTF8(layout::CreateNetLog(typed));
}

TEST_F(MainWindowTest, CreateNetWithTheInitialValuesAppendsExactlySixLines)
{
    ASSERT_EQ(Log()->GetValue(), wxString());
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
    guitest::Flush();
    const wxString initial = Block();
    // Block comes from the layout table, so this ties its head to a literal: \"Pressed Create\" is
    // 14 characters and the line feed makes 15.
    EXPECT_EQ(initial.Left(15), "Pressed Create\n");
    EXPECT_EQ(Log()->GetValue(), initial);
    EXPECT_EQ(Log()->GetValue().Find('\r'), wxNOT_FOUND);
    EXPECT_EQ(Log()->GetNumberOfLines(), 7) << "six lines and the empty one after the last line feed";

    // A second press appends the block again.
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
    guitest::Flush();
    EXPECT_EQ(Log()->GetValue(), initial + initial);
}

// One text that the keyboard can type. The name becomes the end of the test's name, so it must be
// unique and made of letters, digits or underscores, as GoogleTest requires.
struct TypedCase
{
    const char* name;
    int field;
    const char* typed;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CreateNetEchoesTyped : public MainWindowTest, public testing::WithParamInterface<TypedCase>
{
};

TEST_P(CreateNetEchoesTyped, TextUnchanged)
{
    const TypedCase& c = GetParam();
    ASSERT_TRUE(guitest::ReplaceText(Text(c.field), c.typed)) << "could not type into the field";
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
    guitest::Flush();

    // The whole log is compared, not just its tail, so typing into the field must not have logged
    // anything before the press.
    EXPECT_EQ(Log()->GetValue(), Block(c.field, wxString::FromUTF8(c.typed)));
    EXPECT_EQ(Text(c.field)->GetValue(), wxString::FromUTF8(c.typed)) << "the field itself is left alone";
}

// Several texts would come back changed if Create Net parsed them as numbers and printed the
// result: \"1e3\" could turn into 1000 and \" 3 \" would lose its blanks. Each case is a test of
// its own, with a newly constructed fixture.
INSTANTIATE_TEST_SUITE_P(
    Fields, CreateNetEchoesTyped,
    testing::Values(TypedCase{"BiasEmptied", QuarnFrm::ID_EDIT_BIAS, ""},
                    TypedCase{"InputLayersEmptied", QuarnFrm::ID_EDIT_INPUTLAYERS, ""},
                    TypedCase{"IterationsEmptied", QuarnFrm::ID_EDIT_ITERATIONS, ""},
                    TypedCase{"InputLayersLetters", QuarnFrm::ID_EDIT_INPUTLAYERS, "abc"},
                    TypedCase{"OutputLayersBlanksAround", QuarnFrm::ID_EDIT_OUTPUTLAYERS, " 3 "},
                    TypedCase{"IterationsExponent", QuarnFrm::ID_EDIT_ITERATIONS, "1e3"},
                    TypedCase{"LearningRateLetters", QuarnFrm::ID_EDIT_LEARNINGRATE, "abc"},
                    TypedCase{"BiasBlanksAround", QuarnFrm::ID_EDIT_BIAS, " 3 "},
                    TypedCase{"BiasExponent", QuarnFrm::ID_EDIT_BIAS, "1e3"}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Texts the keyboard simulator cannot type are put into the field directly;
// the button is still clicked for real.
struct PlacedCase
{
    const char* name;
    int field;
    wxString text;
};

// 10000 rounds of ten digits make 100000 characters. The character at index i is the digit i % 10,
// so the first 4096 end at index 4095 with a '5', and a cut one character off changes the last
// digit too.
wxString LongText()
{
    wxString s;
    for (int i = 0; i < 10000; ++i)
        s << "0123456789";
    return s;
}

TEST_F(MainWindowTest, CreateNetEchoesTextThatCannotBeTyped)
{
    const PlacedCase cases[] = {
        {"non-ASCII", QuarnFrm::ID_EDIT_LEARNINGRATE,
         wxString::FromUTF8("\xC3\x84rger \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93")},
        {"tab inside", QuarnFrm::ID_EDIT_BIAS, wxString("a\tb")},
        {"blanks only", QuarnFrm::ID_EDIT_ITERATIONS, wxString("   ")},
    };
    for (const PlacedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text(c.field)->ChangeValue(c.text);
        // The cases share one window and its log keeps growing, so the length before the press
        // marks where this press's block starts.
        const wxString before = Log()->GetValue();
        ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
        guitest::Flush();
        EXPECT_EQ(Log()->GetValue().Mid(before.length()), Block(c.field, c.text));
        // Block assumes that every field but the one named holds its initial text. Without this
        // step the next case's block would show two changed fields and the comparison would fail.
        Text(c.field)->ChangeValue(layout::Main(c.field).text);
    }
}

// A field keeps the first 4096 characters of a longer text and drops the
// rest; Create Net echoes what it holds, all of it.
TEST_F(MainWindowTest, FieldsKeepTheFirst4096CharactersOfA100000CharacterText)
{
    const wxString text = LongText();
    Text(QuarnFrm::ID_EDIT_INPUTLAYERS)->ChangeValue(text);
    const wxString kept = text.Left(4096);
    // Compared with == inside EXPECT_TRUE so that a failure prints a length and not thousands of
    // characters, as EXPECT_EQ would.
    EXPECT_TRUE(Text(QuarnFrm::ID_EDIT_INPUTLAYERS)->GetValue() == kept)
        << Text(QuarnFrm::ID_EDIT_INPUTLAYERS)->GetValue().length() << " characters in the field";
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
    guitest::Flush();
    EXPECT_TRUE(Log()->GetValue() == Block(QuarnFrm::ID_EDIT_INPUTLAYERS, kept))
        << Log()->GetValue().length() << " characters in the log";
}

// What goes on the clipboard and what the field must hold after the paste. For \"\\r\\n8\" the
// first line is empty, so the field ends up empty: the selected text goes and nothing takes its
// place.
struct PasteCase
{
    const char* pasted;
    const char* held;
};

// A pasted text with line breaks goes in as its first line, whichever break
// ends it; the field's old text, selected, is replaced all the same.
TEST_F(MainWindowTest, APastedTextGoesInAsItsFirstLine)
{
    const PasteCase cases[] = {
        {"1\r\n2\r3", "1"},
        {"4\n5", "4"},
        {"6\r7", "6"},
        {"\r\n8", ""},
        {"9 9\n", "9 9"},
        {"plain", "plain"},
    };
    wxTextCtrl* field = Text(QuarnFrm::ID_EDIT_BIAS);
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.pasted);
        // Each case starts from a known text that none of them expects, so a paste that did
        // nothing cannot pass, not even where the expected result is empty.
        ASSERT_TRUE(guitest::ReplaceText(field, "old"));
        // A length of -1 tells GTK that the text is null-terminated.
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), c.pasted, -1);
        guitest::Key('a', wxMOD_CONTROL);
        guitest::Key('v', wxMOD_CONTROL);
        // GTK delivers clipboard text asynchronously, so the field may change only some time after
        // the key press; hence the wait.
        EXPECT_TRUE(guitest::WaitFor([&] { return field->GetValue() == c.held; })) << "holds " << field->GetValue();
    }
    // Nor can the program put a second line there.
    field->ChangeValue("a\nb");
    EXPECT_EQ(field->GetValue(), "a");
    const wxString before = Log()->GetValue();
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_CREATE));
    guitest::Flush();
    EXPECT_EQ(Log()->GetValue().Mid(before.length()), Block(QuarnFrm::ID_EDIT_BIAS, "a"));
    field->ChangeValue("-1");
}

// ---- Report buttons -------------------------------------------------------

struct ReportCase
{
    int button;
    const char* line;
};

TEST_F(MainWindowTest, ReportButtonsAppendTheirLineAndNothingElse)
{
    // Train stands twice in a row to show that a repeated press appends its line again.
    const ReportCase cases[] = {
        {QuarnFrm::ID_BUTT_TRAIN, "Pressed Train\n"},
        {QuarnFrm::ID_BUTT_TRAIN, "Pressed Train\n"},
        {QuarnFrm::ID_BUTT_TEST, "Pressed Test\n"},
        {QuarnFrm::ID_BUTT_VIZ2D, "Pressed Viz2D - This function is not yet implemented\n"},
        {QuarnFrm::ID_BUTT_VIZ3D, "Pressed Viz3D - This function is not yet implemented\n"},
    };
    wxString expected;
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(PressAndWaitForLog(c.button));
        guitest::Flush();
        // The expected text grows with each press, so every comparison covers the whole log and
        // would also catch a handler that cleared or rewrote earlier lines.
        expected += c.line;
        EXPECT_EQ(Log()->GetValue(), expected);
    }
    // The fields keep their texts and no window was opened.
    EXPECT_EQ(Text(QuarnFrm::ID_EDIT_INPUTLAYERS)->GetValue(), "3");
    EXPECT_EQ(Text(QuarnFrm::ID_EDIT_OUTPUTLAYERS)->GetValue(), "3");
    EXPECT_EQ(Text(QuarnFrm::ID_EDIT_LEARNINGRATE)->GetValue(), ".1");
    EXPECT_EQ(Text(QuarnFrm::ID_EDIT_BIAS)->GetValue(), "-1");
    EXPECT_EQ(Text(QuarnFrm::ID_EDIT_ITERATIONS)->GetValue(), "1000");
    EXPECT_TRUE(Dialogs().empty());
}

// ---- Tools ----------------------------------------------------------------

TEST_F(MainWindowTest, NewTrainingDataToolThreeTimesGivesThreeIndependentDialogs)
{
    const wxString line = "Pressed New Training Data\n";
    // Weak references turn null when their window is destroyed. That lets the test wait for the
    // first dialog to go and check that the others remain, without touching a dangling pointer.
    std::vector<wxWeakRef<Dialog_Train>> opened;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "dialog " << i + 1);
        Dialog_Train* d = OpenDialogWithTool();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetParent(), frame.get());
        EXPECT_FALSE(d->IsModal());
        EXPECT_EQ(d->GetTitle(), "Training Data");
        EXPECT_EQ(d->GetSize(), layout::TrainingDialog().size);
        const wxPoint dc = d->GetRect().GetPosition() + wxSize(d->GetSize().x / 2, d->GetSize().y / 2);
        const wxPoint fc = frame->GetRect().GetPosition() + wxSize(frame->GetSize().x / 2, frame->GetSize().y / 2);
        // The halves are integer divisions, so two centred windows may differ by a pixel. With a
        // frame 800 wide at x 0 and a dialog 301 wide, the exact left edge 249.5 becomes 249, and
        // the centres are 249 + 150 = 399 and 400.
        EXPECT_LE(std::abs(dc.x - fc.x), 1) << "centred over the main window";
        EXPECT_LE(std::abs(dc.y - fc.y), 1) << "centred over the main window";

        wxGrid* g = guitest::GridOf(d);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetNumberRows(), 10);
        EXPECT_EQ(g->GetNumberCols(), 2);
        EXPECT_EQ(g->GetColLabelSize(), 50);
        EXPECT_EQ(g->GetRowLabelSize(), 25);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(g->GetColSize(c), 50);
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(g->GetRowSize(r), 25);
        // Ten rows of two columns make 20 cells, all of them empty.
        EXPECT_EQ(guitest::Cells(g), std::vector<wxString>(20));
        EXPECT_TRUE(g->IsEditable());
        for (const wxWeakRef<Dialog_Train>& earlier : opened)
            EXPECT_NE(earlier.get(), d);
        opened.push_back(d);
        // Side by side, clear of the tool bar and of each other's grids.
        ASSERT_TRUE(guitest::MoveFramed(d, wxPoint(398 + 288 * i, 0)));
    }
    EXPECT_EQ(Log()->GetValue(), line + line + line);

    // Typing into the middle one touches only that one.
    wxGrid* middle = guitest::GridOf(opened[1]);
    guitest::RaiseAndWait(opened[1]);
    // The offset lands inside the cell, which is 50 wide and 25 high as checked above.
    guitest::ClickAt(guitest::CellScreenRect(middle, 3, 1).GetPosition() + wxSize(20, 10));
    guitest::Type("0.75");
    guitest::Key(WXK_RETURN);
    ASSERT_TRUE(guitest::WaitFor([&] { return middle->GetCellValue(3, 1) == "0.75"; }));
    EXPECT_EQ(guitest::Cells(guitest::GridOf(opened[0])), std::vector<wxString>(20));
    EXPECT_EQ(guitest::Cells(guitest::GridOf(opened[2])), std::vector<wxString>(20));

    // Closing the first through the window manager leaves the others and the log.
    ASSERT_TRUE(guitest::RequestCloseByWindowManager(opened[0]));
    // wxWidgets may put off deleting a top-level window until the event loop is idle, so the
    // reference is waited on and not tested at once.
    ASSERT_TRUE(guitest::WaitFor([&] { return !opened[0]; }));
    guitest::Flush();
    ASSERT_TRUE(opened[1] && opened[2]);
    EXPECT_TRUE(opened[1]->IsShown());
    EXPECT_TRUE(opened[2]->IsShown());
    EXPECT_EQ(middle->GetCellValue(3, 1), "0.75");
    EXPECT_EQ(Dialogs().size(), 2u);
    EXPECT_EQ(Log()->GetValue(), line + line + line);
}

TEST_F(MainWindowTest, TheOtherFiveToolsDoNothing)
{
    const int tools[] = {QuarnFrm::ID_TOOLBUTT_NEWNET, QuarnFrm::ID_TOOLBUTT_NEWDATA, QuarnFrm::ID_TOOLBUTT_OPENNET,
                         QuarnFrm::ID_TOOLBUTT_OPENDATA, QuarnFrm::ID_TOOLBUTT_OPENTRAIN};
    // Counts top-level windows of any class, so a tool that opened something other than a training
    // dialog would be noticed too.
    const size_t windows = wxTopLevelWindows.size();
    for (int id : tools) {
        SCOPED_TRACE(testing::Message() << "tool " << id);
        ASSERT_TRUE(ClickTool(id)) << "the click did not reach the tool";
        guitest::Flush();
        EXPECT_EQ(Log()->GetValue(), wxString());
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(wxTopLevelWindows.size(), windows);
    }
}

// ---- Help > About ---------------------------------------------------------

struct SeenBox
{
    bool shown = false;
    wxString caption, message;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Records the message box instead of showing it, and answers OK.
class ExpectAbout : public wxExpectModalBase<wxMessageDialog, ExpectAbout>
{
public:
    explicit ExpectAbout(SeenBox* seen) : seen_(seen) {}

protected:
    // The method is const, so what it sees goes through the pointer into the test's SeenBox, which
    // must outlive the hook. The texts are copied here because the dialog need not exist after the
    // call. The returned value serves as the answer of ShowModal.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        seen_->shown = true;
        seen_->caption = dlg->GetCaption();
        seen_->message = dlg->GetMessage();
        seen_->style = dlg->GetMessageDialogStyle();
        seen_->parent = dlg->GetParent();
        return wxID_OK;
    }

private:
    SeenBox* seen_;
};

TEST_F(MainWindowTest, HelpAboutShowsTheAboutBoxAndLeavesTheLogAlone)
{
    // Gives the log some content first, so that the comparison at the end would catch the About
    // box clearing the log as well as adding to it.
    ASSERT_TRUE(PressAndWaitForLog(QuarnFrm::ID_BUTT_TRAIN));
    const wxString logBefore = Log()->GetValue();
    SeenBox seen;
    // The hook is in place only while this block runs. The keys take effect later, through the
    // event loop, so the block must wait for the box to be seen before it ends.
    wxTEST_DIALOG(
        {
            // Through the menu bar's mnemonics, as a keyboard user would.
            guitest::Click(Text(QuarnFrm::ID_EDIT_BIAS));
            if (guitest::OpenMenu(frame, 'h'))
                guitest::Key('a');
            guitest::WaitFor([&] { return seen.shown; });
        },
        ExpectAbout(&seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "About Minimal");
    // The version the running library reports, spelled as the headers spell
    // theirs: "wxWidgets 3.2.2", say.
    const wxVersionInfo library = wxGetLibraryVersionInfo();
    const wxString version = wxString::Format("wxWidgets %d.%d.%d", library.GetMajor(), library.GetMinor(),
                                              library.GetMicro());
    EXPECT_EQ(library.GetVersionString(), version);
    // And the installed library's own package says the same.
    if (FILE* p = popen("dpkg-query -W -f='${Version}' 'libwxgtk3.2-1*' 2>/dev/null", "r")) {
        char buf[64] = "";
        const bool read = std::fgets(buf, sizeof buf, p) != nullptr;
        pclose(p);
        // Without dpkg-query or a matching package nothing is read, though popen itself succeeds
        // because the shell starts; the package check is then skipped.
        if (read) {
            // Mid(10) drops \"wxWidgets \", nine letters and a blank, leaving \"3.2.2\", say. The
            // \"+\" or \"-\" after it must match as well, or 3.2.2 would also accept a package
            // 3.2.20.
            EXPECT_TRUE(wxString(buf).StartsWith(version.Mid(10) + "+") || wxString(buf).StartsWith(version.Mid(10) + "-"))
                << "package version " << buf;
        }
    }
    EXPECT_EQ(seen.message, "This is the About dialog of the minimal sample.\nWelcome to " + version);
    EXPECT_EQ(seen.style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(seen.parent, frame.get());
    guitest::Flush();
    EXPECT_EQ(Log()->GetValue(), logBefore);
    EXPECT_TRUE(frame->IsShown());
}

// ---- Ending -----------------------------------------------------------------

struct CloseRoute
{
    const char* name;
    // A plain function pointer, so the lambdas that fill it capture nothing and get the window and
    // the fixture as arguments.
    void (*request)(QuarnFrm* frame, MainWindowTest* test);
};

void PrintTo(const CloseRoute& r, std::ostream* os)
{
    *os << r.name;
}

class MainWindowCloses : public MainWindowTest, public testing::WithParamInterface<CloseRoute>
{
};

TEST_P(MainWindowCloses, DestroyingEveryWindowAtOnce)
{
    std::vector<wxWeakRef<wxWindow>> windows = {frame.get()};
    for (int i = 0; i < 2; ++i) {
        Dialog_Train* d = OpenDialogWithTool();
        ASSERT_NE(d, nullptr);
        // A new dialog opens centred over the main window, so it is moved aside before the tool is
        // clicked again: to x 398, then 686.
        ASSERT_TRUE(guitest::MoveFramed(d, wxPoint(398 + 288 * i, 0)));
        windows.push_back(d);
    }
    int destroyed = 0;
    // The handlers keep references to the vector's elements, so all windows must be in it before
    // this loop; a later push_back could move the elements and leave those references dangling.
    for (wxWeakRef<wxWindow>& w : windows)
        w->Bind(wxEVT_DESTROY, [&destroyed, &w](wxWindowDestroyEvent& e) {
            // Destroy events are command events and travel up from child controls to their parent,
            // so only the one sent by the window itself is counted.
            if (e.GetEventObject() == w.get())
                ++destroyed;
            e.Skip();
        });

    GetParam().request(frame.get(), this);

    EXPECT_TRUE(guitest::WaitFor([&] { return !frame; })) << "the main window is still there";
    EXPECT_TRUE(guitest::WaitFor([&] {
        for (const wxWeakRef<wxWindow>& w : windows)
            if (w)
                return false;
        return true;
    }));
    // The main window and two dialogs, each destroyed exactly once.
    EXPECT_EQ(destroyed, 3);
    for (wxWindow* tlw : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<Dialog_Train*>(tlw), nullptr);
}

// Each route ends the program's windows in its own way and must pass the same checks. Close(false)
// sends a close event that may be vetoed, and its true result means that no handler did so.
INSTANTIATE_TEST_SUITE_P(
    Routes, MainWindowCloses,
    testing::Values(
        CloseRoute{"FileExitFromTheMenu",
                   [](QuarnFrm*, MainWindowTest* t) {
                       // The dialogs were opened last and may hold the focus; clicking a field of
                       // the main window brings the focus back, so that the menu keys reach its
                       // menu bar.
                       guitest::Click(t->Text(QuarnFrm::ID_EDIT_BIAS));
                       EXPECT_TRUE(guitest::OpenMenu(t->frame, 'f'));
                       guitest::Key('x');
                   }},
        CloseRoute{"WindowManagerCloseRequest",
                   [](QuarnFrm* f, MainWindowTest*) { EXPECT_TRUE(guitest::RequestCloseByWindowManager(f)); }},
        CloseRoute{"VetoableCloseEvent", [](QuarnFrm* f, MainWindowTest*) { EXPECT_TRUE(f->Close(false)); }}),
    [](const testing::TestParamInfo<CloseRoute>& info) { return std::string(info.param.name); });

}  // namespace
