// The main window's icon and tool images, pixel for pixel, against the
// pictures written out here ('.' is transparent, other keys as in Colours).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <wx/wx.h>

#include "main_window_fixture.h"

namespace {

using Grid = std::vector<std::string>;
using Colours = std::map<char, wxColour>;

// The keys of a colour map must cover each character its grids use apart from '.', which
// ExpectPixels handles before it looks up a colour.
const Colours kEmblemColours = {{'0', wxColour(0x00, 0x80, 0x00)}};
const Colours kPageColours = {{'0', wxColour(0x00, 0x00, 0x00)}, {'1', wxColour(0xFF, 0xFF, 0xFF)}};
const Colours kFolderColours = {
    // clang-format off
    {'0', wxColour(0x00, 0x00, 0x00)}, {'1', wxColour(0xFF, 0xFF, 0x00)},
    {'2', wxColour(0xFF, 0xFF, 0xFF)}, {'3', wxColour(0xBF, 0xBF, 0x00)},
    // clang-format on
};

const Grid kEmblem = {
    "................",
    "................",
    "................",
    "................",
    "..00...00...00..",
    "..0.0.00.0.0.0..",
    "..0.0.00.0.0.0..",
    "..0..0.0..0..0..",
    "..0..0.0..0..0..",
    "..0.0.00.0.0.0..",
    "..0.0.00.0.0.0..",
    "..00...00...00..",
    "................",
    "................",
    "................",
    "................",
};

// Expected for two tools, ID_TOOLBUTT_NEWNET and ID_TOOLBUTT_NEWTRAIN, so an edit here changes
// what both are held to.
const Grid kPageT = {
    "..00000000......",
    "..011111100.....",
    "..01111110.0....",
    "..01111110000...",
    "..01111111110...",
    "..01110000010...",
    "..01111101110...",
    "..01111101110...",
    "..01111101110...",
    "..01111101110...",
    "..01101101110...",
    "..01111111110...",
    "..01111111110...",
    "..01111111110...",
    "..01111111110...",
    "..00000000000...",
};

const Grid kPageN = {
    "..00000000......",
    "..011111100.....",
    "..01111110.0....",
    "..01111110000...",
    "..01111111110...",
    "..01111011010...",
    "..01111001010...",
    "..01111001010...",
    "..01111010010...",
    "..01111010010...",
    "..01101011010...",
    "..01111111110...",
    "..01111111110...",
    "..01111111110...",
    "..01111111110...",
    "..00000000000...",
};

// The folder below its mark; each folder grid is a mark followed by this.
const Grid kFolderBody = {
    ".000............",
    "01210000000.....",
    "02121212120.....",
    "01212121210.....",
    "021210000000000.",
    "012103333333330.",
    "02203333333330..",
    "0103333333330...",
    "003333333330....",
    "00000000000.....",
};

// Stacks the 5 rows of a mark on the 10 of kFolderBody, giving the 15 rows that match the 16x15
// folder bitmaps. The mark is copied first, so the shared constants stay as they are.
Grid Folder(const Grid& mark)
{
    Grid g = mark;
    g.insert(g.end(), kFolderBody.begin(), kFolderBody.end());
    return g;
}

const Grid kMarkN = {
    "............0..0",
    "............00.0",
    "............0.00",
    "............0.00",
    "..........0.0..0",
};
const Grid kMarkD = {
    "............000.",
    "............0..0",
    "............0..0",
    "............0..0",
    "..........0.000.",
};
const Grid kMarkT = {
    "...........00000",
    ".............0..",
    ".............0..",
    ".............0..",
    "...........0.0..",
};

// Every pixel of the image against the grid; reports the first few misses.
void ExpectPixels(const wxBitmap& bitmap, const Grid& grid, const Colours& colours, const std::string& what)
{
    // A failed ASSERT returns from this helper only; the calling test carries on, so one bad image
    // does not hide the results for the next.
    ASSERT_TRUE(bitmap.IsOk()) << what;
    const int height = int(grid.size()), width = int(grid[0].size());
    // Must come before the loops: they index grid and image with the same x and y, which is valid
    // only when both have the same size.
    ASSERT_EQ(bitmap.GetSize(), wxSize(width, height)) << what;
    const wxImage image = bitmap.ConvertToImage();
    int misses = 0;
    // Both loops test the count, so the fifth miss ends the whole scan and not just its row.
    for (int y = 0; y < height && misses < 5; ++y) {
        for (int x = 0; x < width && misses < 5; ++x) {
            const char key = grid[y][x];
            // True for a masked pixel or one whose alpha is below wxImage's default threshold of
            // 128. With alpha 100 a pixel passes as '.'; with 200 it fails under '.' and, not
            // being fully opaque, under a colour key too.
            const bool transparent = image.IsTransparent(x, y);
            if (key == '.') {
                if (!transparent) {
                    ++misses;
                    ADD_FAILURE() << what << " (" << x << "," << y << ") should be transparent";
                }
                // The colour stored beneath a transparent pixel is not compared, and '.' has no
                // entry in the colour maps.
                continue;
            }
            // at() throws for a key the map lacks, so a mistyped grid character fails the test
            // instead of matching some default colour.
            const wxColour want = colours.at(key);
            const wxColour got(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            // HasAlpha() is asked first because GetAlpha() may only be called on an image with an
            // alpha channel; without one, an unmasked pixel counts as opaque.
            const bool opaque = !transparent && (!image.HasAlpha() || image.GetAlpha(x, y) == wxALPHA_OPAQUE);
            if (!opaque || got != want) {
                ++misses;
                ADD_FAILURE() << what << " (" << x << "," << y << ") key " << key << ": got "
                              << got.GetAsString(wxC2S_HTML_SYNTAX) << (opaque ? "" : " not opaque")
                              << ", want " << want.GetAsString(wxC2S_HTML_SYNTAX);
            }
        }
    }
}

class MainWindowImages : public guitest::MainWindowTest
{
protected:
    // Set in the constructor because SetUp() reads it before the test body runs. The pictures do
    // not depend on where the frame stands, so the move to the corner is skipped.
    MainWindowImages() { stayCentred = true; }
};

TEST_F(MainWindowImages, ToolsShowTheirPicturesInOrder)
{
    // clang-format off
    struct Case { int id; const char* name; Grid grid; const Colours* colours; };
    // clang-format on
    const Case cases[] = {
        {QuarnFrm::ID_TOOLBUTT_NEWNET, "toolbutt_newnet", kPageT, &kPageColours},
        {QuarnFrm::ID_TOOLBUTT_NEWDATA, "toolbutt_newdata", kPageN, &kPageColours},
        {QuarnFrm::ID_TOOLBUTT_NEWTRAIN, "toolbutt_newtrain", kPageT, &kPageColours},
        {QuarnFrm::ID_TOOLBUTT_OPENNET, "toolbutt_opennet", Folder(kMarkN), &kFolderColours},
        {QuarnFrm::ID_TOOLBUTT_OPENDATA, "toolbutt_opendata", Folder(kMarkD), &kFolderColours},
        {QuarnFrm::ID_TOOLBUTT_OPENTRAIN, "toolbutt_opentrain", Folder(kMarkT), &kFolderColours},
    };
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    // Guards the loop below, which takes a tool at each position of the table.
    ASSERT_EQ(toolbar->GetToolsCount(), WXSIZEOF(cases));
    for (size_t pos = 0; pos < WXSIZEOF(cases); ++pos) {
        const Case& c = cases[pos];
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(pos);
        // Stops at the first tool out of place, since later pictures would be compared with the
        // wrong tools.
        ASSERT_EQ(tool->GetId(), c.id) << c.name;
        ExpectPixels(tool->GetNormalBitmap(), c.grid, *c.colours, c.name);
    }
}

TEST_F(MainWindowImages, IconIsTheGreenEmblem)
{
    const wxIconBundle icons = frame->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 1u);
    wxBitmap bitmap;
    // Turns the icon into a bitmap so that ExpectPixels can check it like a tool image.
    bitmap.CopyFromIcon(icons.GetIconByIndex(0));
    ExpectPixels(bitmap, kEmblem, kEmblemColours, "QuarnFrm icon");
}

// The grids themselves: the folders differ only in their marks, the pages
// only in rows 6-11, so a slip in one grid shows here.
TEST(MainWindowImageGrids, AreConsistentWithEachOther)
{
    // Works on the constants alone, so it is a plain TEST and opens no window.
    const Grid folders[] = {Folder(kMarkN), Folder(kMarkD), Folder(kMarkT)};
    for (const Grid& g : folders) {
        // Asserted first, so that begin() + 5 in the next check stays within the grid.
        ASSERT_EQ(g.size(), 15u);
        EXPECT_TRUE(std::equal(g.begin() + 5, g.end(), folders[0].begin() + 5));
    }
    for (int row = 0; row < 16; ++row) {
        // Counted from 0, the letter takes rows 5 to 10; rows 0 to 4 and 11 to 15 must be equal.
        if (row < 5 || row > 10) {
            EXPECT_EQ(kPageT[row], kPageN[row]) << row;
        }
    }
    // ExpectPixels takes the width from a grid's first row and indexes the others by it, so a
    // shorter row would be read past its end.
    for (const Grid* g : {&kEmblem, &kPageT, &kPageN, &folders[0]})
        for (const std::string& row : *g)
            EXPECT_EQ(row.size(), 16u);
}

}  // namespace
