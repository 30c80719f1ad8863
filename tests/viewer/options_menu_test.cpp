// The Options items Color and Auto lookup: their check marks, the attribute schemes and the focus afterwards.
#include "tests/viewer/viewer_fixture.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

// Opens the Options pull-down by keyboard, chooses an item and compares the settings, the screen
// cells and the menu focus with what is expected. Choosing goes through OpenOptions, which counts
// its key presses from Expand, so the focus must be there before each call. The tests close an
// opened pull-down with two Lefts, and choosing an item brings the focus back by itself. Settings
// carry over from one step to the next within a boot, so the order of the steps matters.
const char* const OneEntry = "title Options\nshort top\nline the only line -> none\n";

// With the full-screen window the Options pull-down hangs from column 22: its items start at column 23, row 4.
const uint8_t ItemColumn = 23, ColourRow = 5, AutoLookupRow = 7;
// Cast to char because it is compared with characters of a std::string, where a plain 0xFB would
// not match if char is signed.
const char CheckMark = char(0xFB);

class OptionsBench : public ViewerBench {
protected:
    void OpenOptions() {
        Press(Right);
        Press(Right);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(ViewerState.currentMenu, OptionsMenu);
    }
    // Chooses Options item `item` (1-7) from the bar with the focus on Expand.
    void Choose(uint8_t item) {
        OpenOptions();
        // A freshly opened pull-down stands on item 1, so item 3 takes two Downs.
        for (uint8_t i = 1; i < item; ++i) Press(Down);
        Press(Enter);
    }
};

}  // namespace

TEST_F(OptionsBench, ColorSwitchesTheSchemeAndItsCheckMarkFollows) {
    WriteGuide(OneEntry);
    Boot();
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerSettings.colour, 1);
    OpenOptions();
    EXPECT_EQ(Cells(ItemColumn, ColourRow, 7), std::string(1, CheckMark) + " Color");
    Press(Left);
    Press(Left);

    struct Step {
        uint8_t colour, normal, selected, menu, bold, underline, reverse;
    } steps[] = {{0, 0x07, 0x70, 0x0F, 0x0F, 0x02, 0x70}, {1, 0x1B, 0x30, 0x1E, 0x1E, 0x1D, 0x30}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "colour " << int(s.colour));
        Choose(2);
        EXPECT_EQ(ViewerSettings.colour, s.colour);
        const ViewerColoursRecord& c = ViewerColours;
        EXPECT_EQ(c.normalAttr, s.normal);
        EXPECT_EQ(c.selectedAttr, s.selected);
        EXPECT_EQ(c.menuAttr, s.menu);
        EXPECT_EQ(c.boldAttr, s.bold);
        EXPECT_EQ(c.underlineAttr, s.underline);
        EXPECT_EQ(c.reverseAttr, s.reverse);
        // Redrawn in the new scheme, the focus back on Expand, the pull-down closed.
        EXPECT_EQ(Attr(1, 1), s.normal);
        EXPECT_EQ(Attr(4, 2), s.selected);
        EXPECT_EQ(Attr(23, 2), s.menu);
        EXPECT_EQ(Attr(3, 4), s.selected);  // the highlighted line
        EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
        EXPECT_EQ(ViewerState.currentItem, 1);
        EXPECT_FALSE(ViewerState.pullDownOpen);
        OpenOptions();
        EXPECT_EQ(Cells(ItemColumn, ColourRow, 1)[0], s.colour ? CheckMark : ' ');
        Press(Left);
        Press(Left);
    }
}

TEST_F(OptionsBench, AutoLookupFlipsAndOnlyItsCheckMarkShowsIt) {
    WriteGuide(OneEntry);
    Boot();
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerSettings.autoLookup, 1);
    for (uint8_t expected : {0, 1, 0}) {
        std::vector<uint8_t> before = ScreenBytes();
        Choose(4);
        EXPECT_EQ(ViewerSettings.autoLookup, expected);
        // Unlike Color, this item changes nothing outside the pull-down, and closing it must
        // restore the cells it covered.
        EXPECT_EQ(ScreenBytes(), before);
        OpenOptions();
        EXPECT_EQ(Cells(ItemColumn, AutoLookupRow, 13), std::string(1, expected ? CheckMark : ' ') + " Auto lookup");
        EXPECT_EQ(Cells(ItemColumn, ColourRow, 1)[0], CheckMark);
        EXPECT_EQ(Cells(ItemColumn, ColourRow - 1, 10), "  Database");
        EXPECT_EQ(Cells(ItemColumn, ColourRow + 1, 16), "  Full screen  F");
        Press(Left);
        Press(Left);
    }
}

TEST_F(OptionsBench, FullScreenItemSwitchesTheWindowLikeF9) {
    WriteGuide(OneEntry);
    Boot();
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerWindow.bottom, 25);
    // Two Downs from the first item reach Full screen.
    Choose(3);
    EXPECT_EQ(ViewerSettings.fullScreen, 0);
    EXPECT_EQ(ViewerWindow.top, 14);
    EXPECT_EQ(Row(1), userScreen_[0]);
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
    EXPECT_FALSE(ViewerState.pullDownOpen);
}

TEST_F(OptionsBench, F9WithAPullDownOpenTakesItDown) {
    WriteGuide(OneEntry);
    Boot();
    EXPECT_FALSE(Popup({}));
    OpenOptions();
    Press(F9);
    EXPECT_FALSE(ViewerState.pullDownOpen);
    EXPECT_EQ(ViewerWindow.top, 14);
    EXPECT_EQ(Row(5), userScreen_[4]);  // where the pull-down was, the program shows again
    // Back to full screen, because the item positions used here hold only for that window.
    Press(F9);
    OpenOptions();
    EXPECT_EQ(Cells(ItemColumn, ColourRow, 7), std::string(1, CheckMark) + " Color");
}
