// The main window as built, shown on a virtual display under openbox: its
// windows, bars and menus, its geometry on both the toolkit and the window
// manager side, and keyboard navigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/wx.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include "designed_layout.h"
#include "frm.h"
#include "main_window_fixture.h"
#include "x11_props.h"

namespace {

using guitest::kFrameStyle;
using layout::Kind;
const wxSize kOuterSize = layout::MainWindow().size;

// The frame where it opened.
class MainWindow : public guitest::MainWindowTest
{
protected:
    MainWindow() { stayCentred = true; }
};

TEST_F(MainWindow, OpensWithItsTitle)
{
    EXPECT_EQ(frame->GetTitle(), wxString(layout::MainWindow().text));
}

// ---------------------------------------------------------------------------
// The windows of the identifier table

// The panel's children in creation order, as the layout table has them.
class PanelChild : public MainWindow, public testing::WithParamInterface<layout::Row>
{
};

TEST_P(PanelChild, HasItsClassParentTextPlaceAndSize)
{
    const layout::Row& c = GetParam();
    wxWindow* w = Find(c.id);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsKindOf(layout::ClassOf(c.kind))) << w->GetClassInfo()->GetClassName();
    ASSERT_NE(w->GetParent(), nullptr);
    EXPECT_EQ(w->GetParent()->GetId(), QuarnFrm::ID_PANEL_MAIN);
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(w);
    EXPECT_EQ(text ? text->GetValue() : w->GetLabel(), wxString(c.text));
    EXPECT_EQ(w->GetPosition(), c.pos);
    // A label or button in the desktop's font grows, where it stands, to
    // what its text needs, and no more.
    wxSize size = c.SizeOnGtk();
    if (c.font == layout::Font::Desktop && !text)
        size.IncTo(guitest::TextNeed(w));
    EXPECT_EQ(w->GetSize(), size);
    // What GTK actually gives the widget, not only what wx remembers.
    GtkAllocation a;
    gtk_widget_get_allocation(w->GetHandle(), &a);
    EXPECT_EQ(wxSize(a.width, a.height), size);
    EXPECT_TRUE(w->IsShownOnScreen());
    EXPECT_TRUE(w->IsEnabled());
}

TEST_P(PanelChild, HasItsFont)
{
    const layout::Row& c = GetParam();
    wxWindow* w = Find(c.id);
    ASSERT_NE(w, nullptr);
    const wxFont font = w->GetFont();
    if (c.font == layout::Font::Desktop) {
        const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        EXPECT_EQ(font.GetFaceName(), gui.GetFaceName());
        EXPECT_EQ(font.GetPointSize(), gui.GetPointSize());
        return;
    }
    EXPECT_EQ(font.GetFaceName(), wxString(c.font == layout::Font::A ? "Arial" : "Courier"));
    EXPECT_EQ(font.GetPointSize(), 8);
    // Not the family: wxGTK keeps only the face and derives a family from it.
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
}

INSTANTIATE_TEST_SUITE_P(IdentifierTable, PanelChild, testing::ValuesIn(layout::PanelControls()),
                         [](const testing::TestParamInfo<layout::Row>& info) { return info.param.name; });

TEST_F(MainWindow, PanelChildrenComeInCreationOrder)
{
    wxWindow* panel = Find(QuarnFrm::ID_PANEL_MAIN);
    ASSERT_NE(panel, nullptr);
    std::vector<int> ids;
    for (wxWindow* child : panel->GetChildren())
        ids.push_back(child->GetId());
    std::vector<int> expected;
    for (const layout::Row& c : layout::PanelControls())
        expected.push_back(c.id);
    EXPECT_EQ(ids, expected);
}

TEST_F(MainWindow, FrameHoldsOnlyThePanelAndTheBars)
{
    std::vector<int> ids;
    for (wxWindow* child : frame->GetChildren())
        ids.push_back(child->GetId());
    // Created in this order: status bar, tool bar, panel.
    EXPECT_EQ(ids, (std::vector<int>{QuarnFrm::ID_STATUSBAR_MAIN, QuarnFrm::ID_TOOLBAR_MAIN, QuarnFrm::ID_PANEL_MAIN}));
}

// Every window of the frame's, however deep, takes an id the layout table
// gives its window, or the status bar's: none takes a number the table
// leaves free.
void ExpectIdsOfTheTable(wxWindow* parent, const std::vector<int>& ids)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        EXPECT_NE(std::find(ids.begin(), ids.end(), child->GetId()), ids.end())
            << child->GetClassInfo()->GetClassName() << " with id " << child->GetId();
        ExpectIdsOfTheTable(child, ids);
    }
}

TEST_F(MainWindow, EveryWindowHasAnIdOfTheTable)
{
    std::vector<int> ids = {QuarnFrm::ID_STATUSBAR_MAIN};
    for (const layout::Row& r : layout::All())
        if (r.window == layout::Window::Main)
            ids.push_back(r.id);
    ExpectIdsOfTheTable(frame, ids);
}

TEST_F(MainWindow, PanelFillsTheClientAreaBelowTheToolBar)
{
    wxWindow* panel = Find(QuarnFrm::ID_PANEL_MAIN);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsKindOf(wxCLASSINFO(wxPanel)));
    EXPECT_EQ(panel->GetParent(), frame);
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_TRUE(panel->HasFlag(wxNO_BORDER));
    EXPECT_EQ(panel->GetSize(), frame->GetClientSize());

    // wxGTK keeps the tool bar out of the client area; counted from the tool
    // bar's top, as the layout counts, the panel starts where the layout puts it.
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(panel->GetScreenPosition() - toolbar->GetScreenPosition(), layout::Main(QuarnFrm::ID_PANEL_MAIN).pos);

    // Nothing of the log lies under the status bar.
    const wxRect log = Find(QuarnFrm::ID_TEXT_LOG)->GetScreenRect();
    EXPECT_LE(log.GetBottom(), frame->GetStatusBar()->GetScreenRect().GetTop() - 1);
    EXPECT_LE(log.GetRight(), panel->GetScreenRect().GetRight());
}

TEST_F(MainWindow, FieldsAreSingleLineEditableAndHold4096Characters)
{
    for (const layout::Row& row : layout::Of(layout::Window::Main, {Kind::Field})) {
        const int id = row.id;
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(Find(id));
        ASSERT_NE(field, nullptr) << id;
        EXPECT_TRUE(field->IsSingleLine()) << id;
        EXPECT_TRUE(field->IsEditable()) << id;
        EXPECT_FALSE(field->HasFlag(wxTE_READONLY | wxTE_PASSWORD | wxTE_PROCESS_ENTER)) << id;
        const wxString fits(wxT('7'), 4096);
        field->ChangeValue(fits);
        EXPECT_EQ(field->GetValue(), fits) << id;
        field->ChangeValue(wxString(wxT('8'), 5000));
        EXPECT_EQ(field->GetValue(), wxString(wxT('8'), 4096)) << id;
    }
}

TEST_F(MainWindow, LogIsReadOnlyMultiLineAndDoesNotWrap)
{
    wxTextCtrl* log = dynamic_cast<wxTextCtrl*>(Find(QuarnFrm::ID_TEXT_LOG));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->IsEmpty());
    EXPECT_TRUE(log->IsMultiLine());
    EXPECT_FALSE(log->IsEditable());
    for (long bit : {long(wxTE_MULTILINE), long(wxTE_READONLY), long(wxVSCROLL), long(wxHSCROLL)})
        EXPECT_TRUE(log->HasFlag(bit)) << bit;
    EXPECT_FALSE(log->HasFlag(wxTE_RICH | wxTE_RICH2 | wxTE_CHARWRAP | wxTE_WORDWRAP));

    GtkWidget* view = gtk_bin_get_child(GTK_BIN(log->GetHandle()));
    ASSERT_TRUE(GTK_IS_TEXT_VIEW(view));
    EXPECT_EQ(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(view)), GTK_WRAP_NONE);
    EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(view)));

    // A line far wider than the box stays one line and scrolls sideways.
    *log << wxString(wxT('x'), 400) << wxT("\n") << wxT("second\n");
    EXPECT_EQ(log->GetLineText(0), wxString(wxT('x'), 400));
    EXPECT_EQ(log->GetLineText(1), wxString("second"));
}

TEST_F(MainWindow, ButtonsArePlainPushButtons)
{
    for (const layout::Row& row : layout::Of(layout::Window::Main, {Kind::Button})) {
        const int id = row.id;
        wxButton* button = dynamic_cast<wxButton*>(Find(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->HasFlag(wxBU_EXACTFIT | wxBU_LEFT | wxBU_RIGHT | wxBU_TOP | wxBU_BOTTOM)) << id;
        EXPECT_TRUE(button->AcceptsFocus()) << id;
    }
}

TEST_F(MainWindow, LabelsAreLeftAlignedAndTakeNoFocus)
{
    for (const layout::Row& row : layout::Of(layout::Window::Main, {Kind::Label})) {
        const int id = row.id;
        wxStaticText* label = dynamic_cast<wxStaticText*>(Find(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_FALSE(label->HasFlag(wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE)) << id;
        EXPECT_FALSE(label->AcceptsFocus()) << id;
        EXPECT_FALSE(label->AcceptsFocusFromKeyboard()) << id;
    }
}

// The faces asked for resolve to fonts with the metrics of Arial and Courier
// (fonts-liberation): the same extents as Liberation Sans, and fixed pitch.
TEST_F(MainWindow, FontFacesResolveToMetricCompatibleFonts)
{
    wxClientDC dc(Find(QuarnFrm::ID_PANEL_MAIN));
    const wxString sample = wxT("Input Layers = 0.123456789");
    dc.SetFont(Find(QuarnFrm::ID_LABEL_INPUTLAYERS)->GetFont());
    const wxSize arial = dc.GetTextExtent(sample);
    dc.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Liberation Sans"));
    EXPECT_EQ(arial, dc.GetTextExtent(sample));

    dc.SetFont(Find(QuarnFrm::ID_TEXT_LOG)->GetFont());
    EXPECT_EQ(dc.GetTextExtent(wxT("iiiiiiii")).x, dc.GetTextExtent(wxT("WWWWWWWW")).x);
    EXPECT_EQ(dc.GetTextExtent(wxT("Bias          = ")).x, dc.GetTextExtent(wxT("Learning Rate = ")).x);
}

// ---------------------------------------------------------------------------
// Bars and menus

TEST_F(MainWindow, StatusBarHasOneFieldWithItsText)
{
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, Find(QuarnFrm::ID_STATUSBAR_MAIN));
    EXPECT_EQ(bar->GetParent(), frame);
    EXPECT_TRUE(bar->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(bar->GetName(), wxString());
    EXPECT_EQ(bar->GetFieldsCount(), 1);
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    EXPECT_EQ(bar->GetStatusText(0), wxString("Quarn Neural Simulator"));
    EXPECT_EQ(bar->GetSize().x, frame->GetClientSize().x);
}

TEST_F(MainWindow, StatusBarShowsTheHelpOfAHighlightedItem)
{
    // clang-format off
    struct Case { int id; const char* help; };
    // clang-format on
    for (const Case& c : {Case{QuarnFrm::ID_MNU_EXIT_1005, "Quit QuArN"},
                          Case{QuarnFrm::ID_MNU_ABOUT_1006, "Show about dialog"}}) {
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, c.id);
        highlight.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(highlight);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(c.help)) << c.id;
        wxMenuEvent close(wxEVT_MENU_CLOSE, wxID_ANY);
        close.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(close);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString("Quarn Neural Simulator")) << c.id;
    }
}

TEST_F(MainWindow, MenuBarHasFileAndHelpWithOneItemEach)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // clang-format off
    struct Case { const char* title; int id; const char* text; const char* help; };
    // clang-format on
    const Case cases[] = {
        {"&File", QuarnFrm::ID_MNU_EXIT_1005, "E&xit", "Quit QuArN"},
        {"&Help", QuarnFrm::ID_MNU_ABOUT_1006, "&About", "Show about dialog"},
    };
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(bar->GetMenuLabel(i), wxString(c.title)) << i;
        wxMenu* menu = bar->GetMenu(i);
        EXPECT_EQ(menu->GetStyle(), 0) << i;
        ASSERT_EQ(menu->GetMenuItemCount(), 1u) << i;
        const wxMenuItem* item = menu->FindItemByPosition(0);
        EXPECT_EQ(item->GetId(), c.id);
        EXPECT_EQ(item->GetItemLabel(), wxString(c.text));
        EXPECT_EQ(item->GetHelp(), wxString(c.help));
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_TRUE(item->IsEnabled());
        EXPECT_FALSE(item->IsSubMenu());
        EXPECT_EQ(item->GetAccel(), nullptr) << "no keyboard accelerator";
    }
}

TEST_F(MainWindow, ToolBarHoldsSixImageToolsInOrder)
{
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar, Find(QuarnFrm::ID_TOOLBAR_MAIN));
    EXPECT_EQ(toolbar->GetParent(), frame);
    EXPECT_TRUE(toolbar->HasFlag(wxTB_HORIZONTAL));
    EXPECT_TRUE(toolbar->HasFlag(wxNO_BORDER));
    EXPECT_FALSE(toolbar->HasFlag(wxTB_FLAT | wxTB_TEXT | wxTB_VERTICAL));
    EXPECT_EQ(toolbar->GetToolBitmapSize(), wxSize(16, 16));

    // clang-format off
    struct Case { int id; wxSize bitmap; };
    // clang-format on
    const Case cases[] = {
        {QuarnFrm::ID_TOOLBUTT_NEWNET, {16, 16}},
        {QuarnFrm::ID_TOOLBUTT_NEWDATA, {16, 16}},
        {QuarnFrm::ID_TOOLBUTT_NEWTRAIN, {16, 16}},
        {QuarnFrm::ID_TOOLBUTT_OPENNET, {16, 15}},
        {QuarnFrm::ID_TOOLBUTT_OPENDATA, {16, 15}},
        {QuarnFrm::ID_TOOLBUTT_OPENTRAIN, {16, 15}},
    };
    ASSERT_EQ(toolbar->GetToolsCount(), 6u);
    for (int pos = 0; pos < 6; ++pos) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(pos);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetId(), cases[pos].id) << pos;
        EXPECT_TRUE(tool->IsButton()) << pos;
        EXPECT_EQ(tool->GetKind(), wxITEM_NORMAL) << pos;
        EXPECT_EQ(tool->GetLabel(), wxString()) << pos;
        EXPECT_EQ(tool->GetShortHelp(), wxString()) << pos;
        EXPECT_EQ(tool->GetLongHelp(), wxString()) << pos;
        EXPECT_EQ(tool->GetClientData(), nullptr) << pos;
        EXPECT_TRUE(tool->IsEnabled()) << pos;
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), cases[pos].bitmap) << pos;
        EXPECT_FALSE(tool->GetDisabledBitmapBundle().IsOk()) << pos;
    }
}

TEST_F(MainWindow, ToolBarIsAsTallAsLaidOutUnderTheMenuBar)
{
    const int height = layout::Main(QuarnFrm::ID_TOOLBAR_MAIN).size.y;
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetSize(), wxSize(frame->GetClientSize().x, height));
    GtkAllocation a;
    gtk_widget_get_allocation(toolbar->GetHandle(), &a);
    EXPECT_EQ(a.height, height);
    GtkAllocation menu;
    gtk_widget_get_allocation(frame->GetMenuBar()->GetHandle(), &menu);
    EXPECT_EQ(a.y, menu.y + menu.height);
    // Every tool fits in the bar.
    for (size_t pos = 0; pos < toolbar->GetToolsCount(); ++pos) {
        GtkToolItem* item = gtk_toolbar_get_nth_item(
            GTK_TOOLBAR(gtk_bin_get_child(GTK_BIN(toolbar->GetHandle()))), pos);
        ASSERT_NE(item, nullptr);
        GtkAllocation ia;
        gtk_widget_get_allocation(GTK_WIDGET(item), &ia);
        EXPECT_LE(ia.height, height) << pos;
        EXPECT_GE(ia.width, 16) << pos;
    }
}

// ---------------------------------------------------------------------------
// The frame

TEST_F(MainWindow, FrameHasItsTitleStyleAndName)
{
    EXPECT_EQ(frame->GetId(), QuarnFrm::ID_QUARNFRM);
    EXPECT_EQ(frame->GetTitle(), wxString(layout::MainWindow().text));
    EXPECT_EQ(frame->GetName(), wxString(wxFrameNameStr));
    for (long bit : {long(wxCAPTION), long(wxSYSTEM_MENU), long(wxMINIMIZE_BOX), long(wxCLOSE_BOX)})
        EXPECT_TRUE(frame->HasFlag(bit)) << bit;
    for (long bit : {long(wxRESIZE_BORDER), long(wxMAXIMIZE_BOX), long(wxCLIP_CHILDREN)})
        EXPECT_FALSE(frame->HasFlag(bit)) << bit;
    EXPECT_EQ(guitest::Utf8Property(frame, "_NET_WM_NAME"), layout::MainWindow().text);
}

TEST_F(MainWindow, FrameIsCentredAtItsOuterSize)
{
    const wxRect area = wxDisplay(frame).GetClientArea();
    const wxRect expected(area.x + (area.width - kOuterSize.x) / 2, area.y + (area.height - kOuterSize.y) / 2,
                          kOuterSize.x, kOuterSize.y);
    // As the X server has it: the window manager's frame around ours.
    EXPECT_EQ(guitest::OuterRect(frame), expected);
    // As wx has it.
    EXPECT_EQ(frame->GetRect(), expected);

    const std::vector<long> extents = guitest::CardinalProperty(frame, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_EQ(frame->GetClientSize() + wxSize(extents[0] + extents[1], extents[2] + extents[3]) +
                  wxSize(0, frame->GetToolBar()->GetSize().y + frame->GetStatusBar()->GetSize().y) +
                  wxSize(0, guitest::MenuBarHeight(frame)),
              kOuterSize);
}

// Centring belongs to the first placement only: a frame moved by the program
// or the user stays where it was put when the window manager reports its
// frame extents, first or again.
TEST(MainWindowPlacement, MovedBeforeTheWindowManagerFramedItStaysWhereMoved)
{
    // The screen's corner, where the frame's decoration meets the edges, and inside.
    for (const wxPoint place : {wxPoint(0, 0), wxPoint(100, 60)}) {
        SCOPED_TRACE(testing::Message() << "moved to " << place.x << "," << place.y);
        wxWeakRef<QuarnFrm> frame = new QuarnFrm(NULL, 1, wxT("quarn"), wxDefaultPosition, wxDefaultSize, kFrameStyle);
        frame->Show(true);
        // No event is handled in between, so the extents cannot have come yet.
        frame->Move(place);
        ASSERT_TRUE(guitest::WaitUntilPlaced(frame)) << guitest::Describe(frame).utf8_str().data();
        EXPECT_EQ(guitest::OuterRect(frame), wxRect(place, kOuterSize));
        EXPECT_EQ(frame->GetRect(), wxRect(place, kOuterSize));
        frame->Destroy();
        guitest::WaitFor([&] { return !frame; });
    }
}

// Frame extents that change after the first placement (a new theme, or
// fullscreen and back) are the window manager's business: the program
// neither resizes nor moves its window for them, or it would fight the
// window manager.
TEST_F(MainWindow, NewFrameExtentsLaterAreLeftToTheWindowManager)
{
    const wxPoint place(120, 80);
    ASSERT_TRUE(guitest::MoveFramed(frame, place));
    const wxRect client(guitest::XWindowOrigin(frame), wxSize(gdk_window_get_width(guitest::GdkOf(frame)),
                                                              gdk_window_get_height(guitest::GdkOf(frame))));
    const std::vector<long> extents = guitest::CardinalProperty(frame, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);

    // What a window manager announces when it changes its decoration.
    auto announce = [this](const std::vector<long>& e) {
        gdk_property_change(guitest::GdkOf(frame), gdk_atom_intern("_NET_FRAME_EXTENTS", FALSE),
                            gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(e.data()), static_cast<gint>(e.size()));
    };
    auto clientNow = [this] {
        return wxRect(guitest::XWindowOrigin(frame), wxSize(gdk_window_get_width(guitest::GdkOf(frame)),
                                                            gdk_window_get_height(guitest::GdkOf(frame))));
    };
    for (const std::vector<long>& e : {std::vector<long>{extents[0] + 3, extents[1] + 3, extents[2] + 5,
                                                         extents[3] + 3},
                                       extents}) {
        SCOPED_TRACE(testing::Message() << "extents " << e[0] << "," << e[1] << "," << e[2] << "," << e[3]);
        announce(e);
        ASSERT_TRUE(guitest::WaitFor([&] { return guitest::CardinalProperty(frame, "_NET_FRAME_EXTENTS") == e; }));
        // The program has seen the new extents, and the window manager has
        // handled whatever the program asked of it then.
        ASSERT_TRUE(guitest::SyncWithWindowManager());
        EXPECT_EQ(clientNow(), client);
    }
    EXPECT_EQ(guitest::OuterRect(frame), wxRect(place, kOuterSize));
}

TEST_F(MainWindow, FrameCannotBeResizedOrMaximised)
{
    // The toolkit side.
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(frame->GetHandle())));
    EXPECT_FALSE(frame->IsMaximized());

    // The window manager side.
    const std::vector<std::string> actions = guitest::AtomListProperty(frame, "_NET_WM_ALLOWED_ACTIONS");
    auto has = [&](const char* a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
    EXPECT_FALSE(has("_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(has("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_TRUE(has("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE(has("_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(has("_NET_WM_ACTION_MOVE"));

    // ICCCM size hints: smallest and largest size are the one size.
    const guitest::SizeHints hints = guitest::NormalHints(frame);
    ASSERT_TRUE(hints.valid);
    // clang-format off
    EXPECT_EQ(hints.min, frame->GetClientSize() + wxSize(0, frame->GetToolBar()->GetSize().y +
                                                             frame->GetStatusBar()->GetSize().y +
                                                             guitest::MenuBarHeight(frame)));
    // clang-format on
    EXPECT_EQ(hints.max, hints.min);
}

TEST_F(MainWindow, FrameShowsItsIcon)
{
    const wxIconBundle icons = frame->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 1u);
    const wxIcon icon = icons.GetIconByIndex(0);
    EXPECT_EQ(icon.GetSize(), wxSize(16, 16));
    // What the window manager was given.
    EXPECT_EQ(guitest::CardinalProperty(frame, "_NET_WM_ICON").size(), 2u + 16 * 16);
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(MainWindow, TabWalksTheFieldsButtonsLogAndCreateNet)
{
    const std::vector<int> order = layout::TabOrder();
    ASSERT_GE(order.size(), 2u);
    frame->Raise();
    Find(order[0])->SetFocus();
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->IsActive() && wxWindow::FindFocus() == Find(order[0]); }))
        << "focus " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : -1);

    wxUIActionSimulator sim;
    for (size_t i = 1; i < order.size(); ++i) {
        sim.Char(WXK_TAB);
        EXPECT_TRUE(guitest::WaitFor([&] { return wxWindow::FindFocus() == Find(order[i]); }))
            << "after " << order[i - 1] << " focus is on "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : -1) << ", not " << order[i];
        if (wxWindow::FindFocus() != Find(order[i]))
            break;
    }
}

}  // namespace
