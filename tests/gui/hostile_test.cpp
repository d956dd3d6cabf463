// Hostile use of the main window: a mebibyte of text pasted into a field and
// a thousand clicks in a row, through real input.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/wx.h>

#include "designed_layout.h"
#include "main_window_fixture.h"

namespace {

using guitest::MainWindowTest;

const size_t kMiB = 1024 * 1024;

// Characters in a field. Not GetLastPosition: wxGTK takes it from
// gtk_entry_get_text_length, a 16-bit count that wraps past 65 535.
size_t CharsIn(wxTextCtrl* field)
{
    return gtk_entry_buffer_get_length(gtk_entry_get_buffer(GTK_ENTRY(field->GetHandle())));
}

std::string Utf8(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// Numbered 8-byte pieces, so that a lost, doubled or moved piece shows.
std::string NumberedAscii(size_t bytes)
{
    std::string s;
    char piece[16];
    for (unsigned i = 0; s.size() < bytes; ++i) {
        std::snprintf(piece, sizeof piece, "%07u|", i % 10000000u);
        s += piece;
    }
    s.resize(bytes);
    return s;
}

// Characters of one to four bytes (a, ä, €, U+1F600) in turn, padded with
// ASCII to the exact length.
std::string MixedUtf8(size_t bytes)
{
    const std::string unit = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::string s;
    while (s.size() + unit.size() <= bytes)
        s += unit;
    s.append(bytes - s.size(), 'z');
    return s;
}

struct BulkCase
{
    const char* name;
    int field;
    std::string (*make)(size_t);
};

void PrintTo(const BulkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MebibyteInAField : public MainWindowTest, public testing::WithParamInterface<BulkCase>
{
};

// A typed start, then a pasted mebibyte: the field keeps its first 4096
// characters, refuses the typed end that would go past them, and Create Net
// echoes what it holds into the log byte for byte.
TEST_P(MebibyteInAField, KeepsWhatFitsAndIsEchoedByteForByte)
{
    const BulkCase& c = GetParam();
    const std::string head = "<[", tail = "]>";
    const std::string bulk = c.make(kMiB - head.size() - tail.size());
    const wxString all = wxString::FromUTF8((head + bulk).data(), head.size() + bulk.size());
    const std::string expected = Utf8(all.Left(4096));

    // The clipboard of this process, which GTK serves to the field in-process.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), bulk.data(),
                           static_cast<gint>(bulk.size()));
    wxTextCtrl* field = Text(c.field);
    guitest::Click(field);
    ASSERT_TRUE(guitest::WaitFor([field] { return field->HasFocus(); }));
    guitest::Key('a', wxMOD_CONTROL);
    guitest::Type(head.c_str());
    guitest::Key('v', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::WaitFor([&] { return CharsIn(field) == 4096; }, 30000))
        << CharsIn(field) << " characters after the paste";
    guitest::Type(tail.c_str());
    guitest::Flush();
    ASSERT_TRUE(Utf8(field->GetValue()) == expected) << "the field does not hold the text's first 4096 characters";

    const std::string log = layout::CreateNetLog({{c.field, expected}});

    guitest::Click(Button(QuarnFrm::ID_BUTT_CREATE));
    ASSERT_TRUE(guitest::WaitFor([&] { return Log()->GetLastPosition() > 0; }, 30000));
    guitest::Flush();
    const std::string got = Utf8(Log()->GetValue());
    EXPECT_EQ(got.size(), log.size());
    // clang-format off
    EXPECT_TRUE(got == log) << "the log differs from byte " << std::mismatch(got.begin(), got.end(), log.begin(),
                                                                             log.end()).first - got.begin();
    // clang-format on
    EXPECT_TRUE(Utf8(field->GetValue()) == expected) << "the field changed";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MebibyteInAField,
    testing::Values(BulkCase{"NumberedAsciiInInputLayers", QuarnFrm::ID_EDIT_INPUTLAYERS, NumberedAscii},
                    BulkCase{"MixedUtf8InIterations", QuarnFrm::ID_EDIT_ITERATIONS, MixedUtf8}),
    [](const testing::TestParamInfo<BulkCase>& info) { return std::string(info.param.name); });

// ---- A thousand clicks ----------------------------------------------------

struct ButtonLine
{
    int id;
    const char* line;
};

const ButtonLine kReports[] = {
    {QuarnFrm::ID_BUTT_TRAIN, "Pressed Train\n"},
    {QuarnFrm::ID_BUTT_TEST, "Pressed Test\n"},
    {QuarnFrm::ID_BUTT_VIZ2D, "Pressed Viz2D - This function is not yet implemented\n"},
    {QuarnFrm::ID_BUTT_VIZ3D, "Pressed Viz3D - This function is not yet implemented\n"},
};

struct ClickRun
{
    const char* name;
    int clicks;
    // Which of kReports the i-th click goes to.
    size_t (*pick)(int i);
};

void PrintTo(const ClickRun& c, std::ostream* os)
{
    *os << c.name;
}

class ThousandClicks : public MainWindowTest, public testing::WithParamInterface<ClickRun>
{
protected:
    static bool PointerIsOver(wxWindow* w)
    {
        return (gtk_widget_get_state_flags(w->GetHandle()) & GTK_STATE_FLAG_PRELIGHT) != 0;
    }
};

// Every click is a real press and release through the X server, each one
// waited for in the log before the next; the log gets one line per click, in
// the order of the clicks, and nothing else.
TEST_P(ThousandClicks, GiveOneLineEachInOrder)
{
    const ClickRun& run = GetParam();
    frame->Raise();
    ASSERT_TRUE(guitest::WaitFor([this] { return frame->IsActive(); }));
    wxString expected;
    size_t current = WXSIZEOF(kReports);
    for (int i = 0; i < run.clicks; ++i) {
        const size_t k = run.pick(i);
        wxButton* button = Button(kReports[k].id);
        if (k != current) {
            const wxRect r = button->GetScreenRect();
            guitest::QuickMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
            ASSERT_TRUE(guitest::WaitFor([&] { return PointerIsOver(button); }, 3000, 200)) << "click " << i;
            current = k;
        }
        expected += kReports[k].line;
        guitest::QuickClick();
        ASSERT_TRUE(guitest::WaitFor([&] { return Log()->GetLastPosition() >= long(expected.length()); }, 3000, 200))
            << "click " << i << " gave no line";
    }
    guitest::Flush();
    EXPECT_EQ(Log()->GetNumberOfLines(), run.clicks + 1) << "one line per click and the empty last one";
    EXPECT_TRUE(Log()->GetValue() == expected) << "the log differs";
    EXPECT_TRUE(Dialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ThousandClicks,
    testing::Values(ClickRun{"TrainOnly", 1000, [](int) { return size_t(0); }},
                    // Runs of one to three clicks on each button in an irregular order.
                    ClickRun{"FourButtonsInTurn", 1000,
                             [](int i) { return size_t((i / 3 + (i / 7) % 3 + (i % 5 == 0)) % 4); }}),
    [](const testing::TestParamInfo<ClickRun>& info) { return std::string(info.param.name); });

}  // namespace
