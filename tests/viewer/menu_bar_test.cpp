// The menu bar and the pull-downs: title columns, box placement, check marks, wrapping focus, cut texts.
#include "tests/viewer/viewer_fixture.h"
#include "runtime/heap.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/pull_down.h"

namespace {

// Alpha leads to the first entry, which is also the one shown at the start. The menus become
// titles 4 and 5, and each entry's line names its entry, so a test can tell which item was
// followed.
const char* const TwoMenus = R"(title Bar test
menu Functions
item Alpha -> alpha
item Beta -> beta
menu Commands
item Gamma -> gamma
short alpha
line first alpha line -> none
short beta
line first beta line -> none
short gamma
line first gamma line -> none
)";

}  // namespace

TEST_F(ViewerBench, BarTitlesFollowEachOtherWithOneSpaceAround) {
    WriteGuide(TwoMenus);
    Boot();
    EXPECT_FALSE(Popup({}));
    // Each title starts where the one before it ends: 3 + 8 = 11, 11 + 11 = 22, 22 + 9 = 31 and 31
    // + 11 = 42.
    struct {
        uint8_t column;
        const char* label;
    } titles[] = {{3, " Expand "}, {11, " Search... "}, {22, " Options "}, {31, " Functions "}, {42, " Commands "}};
    for (const auto& t : titles) {
        std::string label = t.label;
        EXPECT_EQ(Cells(t.column, 2, uint8_t(label.size())), label) << "column " << int(t.column);
        uint8_t expected = t.column == 3 ? ViewerColours.selectedAttr : ViewerColours.menuAttr;
        EXPECT_EQ(Attr(uint8_t(t.column + 1), 2), expected) << t.label;
    }
    EXPECT_EQ(ViewerState.barMenuCount, 5);
}

TEST_F(ViewerBench, PullDownHangsFromItsTitleAndJoinsTheSeparator) {
    WriteGuide(TwoMenus);
    Boot();
    // The third Right reaches the guide's first menu and opens it without Enter. The box has no
    // top row of its own: its upper edge lies in the separator on row 3, with a downward tee above
    // each side.
    EXPECT_FALSE(Popup({Right, Right, Right}));
    ASSERT_EQ(ViewerState.currentMenu, 4);
    ASSERT_TRUE(ViewerState.pullDownOpen);
    // Items "Alpha" and "Beta": 5 wide, box inside 8 columns, sides at 31 and 40.
    EXPECT_EQ(Cells(31, 3, 10), "\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2");
    // The mark and a blank stand before the text and one blank after it: 2 + 5 + 1 = 8 columns
    // inside.
    EXPECT_EQ(Cells(31, 4, 10), "\xB3\xFB Alpha \xB3");  // the shown entry came from this item
    EXPECT_EQ(Cells(31, 5, 10), "\xB3  Beta  \xB3");
    EXPECT_EQ(Cells(31, 6, 10), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(Attr(32, 4), ViewerColours.selectedAttr);
    EXPECT_EQ(Attr(32, 5), ViewerColours.menuAttr);
}

TEST_F(ViewerBench, PullDownAtTheRightEdgeIsShiftedLeft) {
    WriteGuide(R"(title Edge
menu AAAAAAAAAA
item a -> e
menu BBBBBBBBBB
item b -> e
menu CCCCCCCCCC
item c -> e
menu DDDDDDDDDD
item d -> e
menu Last
item An item of 25 characters. -> e
short e
line only -> none
)");
    Boot();
    // Titles from column 3: Expand 3, Search 11, Options 22, then 31, 43, 55, 67, and Last at 79.
    EXPECT_FALSE(Popup({Left}));
    // Left wraps from title 1 to the last one: three titles of the viewer and five of the guide
    // make 8.
    ASSERT_EQ(ViewerState.currentMenu, 8);
    // The item is cut to 20 characters: box outer width 25, right side at column 79.
    EXPECT_EQ(Cells(55, 3, 1), "\xC2");
    // The width of 25 is 20 characters, 3 columns for mark and blanks, and 2 sides; the left side
    // is therefore at 79 - 25 + 1 = 55.
    EXPECT_EQ(Cells(79, 3, 1), "\xC2");
    // This item leads to the shown entry e, yet its mark column is blank: items of the other menus
    // lead there too, and a shared target does not earn the mark.
    EXPECT_EQ(Cells(55, 4, 25), "\xB3  An item of 25 charac \xB3");
    EXPECT_EQ(Cells(80, 4, 1), "\xBA");                // the window frame stays
    // Last starts at column 79, so just its leading blank fits before the frame.
    EXPECT_EQ(Cells(67, 2, 14), " DDDDDDDDDD  \xBA");  // the last title is cut at column 79
}

TEST_F(ViewerBench, FocusWrapsAlongTheBarAndThroughTheItems) {
    WriteGuide(TwoMenus);
    Boot();
    struct Case {
        Keys keys;
        uint8_t menu;
        uint8_t item;
    } cases[] = {
        {{Left}, 5, 1},
        {{Left, Right}, 1, 1},
        {{Right, Right, Right, Down, Down}, 4, 1},
        {{Right, Right, Right, Up}, 4, 2},
        {{Right, Right, End}, 3, 7},
        {{Right, Right, PgDn, PgUp}, 3, 1},
        {{Right, Right, Down, Down, Home}, 3, 1},
        {{Right, Right, Down, Right}, 4, 1},
    };
    // With two items, Down from the second returns to the first and Up from the first goes to the
    // second. A change of menu starts at item 1 again: from item 2 of Options, Right gives menu 4,
    // item 1.
    for (const Case& c : cases) {
        Boot();
        EXPECT_FALSE(Popup(c.keys));
        EXPECT_EQ(ViewerState.currentMenu, c.menu);
        EXPECT_EQ(ViewerState.currentItem, c.item);
        // Expand and Search... have no pull-down; from title 3 on, one opens as soon as the focus
        // arrives.
        EXPECT_EQ(ViewerState.pullDownOpen, c.menu >= 3);
    }
}

TEST_F(ViewerBench, ChosenItemShowsItsEntryAndCarriesTheMark) {
    WriteGuide(TwoMenus);
    Boot();
    EXPECT_FALSE(Popup({Right, Right, Right, Down, Enter}));
    EXPECT_EQ(ViewerState.currentMenu, 1);
    EXPECT_FALSE(ViewerState.pullDownOpen);
    EXPECT_EQ(Cells(2, 4, 20), "first beta line     ");
    EXPECT_EQ(Cells(3, 2, 8), " Expand ");
    EXPECT_EQ(Attr(4, 2), ViewerColours.selectedAttr);
    EXPECT_EQ(Cells(3, 5, 1), " ");  // the box is gone, the text area is back
    // The same choice from a fresh start, then three Rights to open the menu again: the mark has
    // moved from Alpha to Beta.
    Boot();
    EXPECT_FALSE(Popup({Right, Right, Right, Down, Enter, Right, Right, Right}));
    EXPECT_EQ(Cells(32, 4, 8), "  Alpha ");
    EXPECT_EQ(Cells(32, 5, 8), "\xFB Beta  ");
}

TEST_F(ViewerBench, OptionsMarksFollowColourAndAutoLookup) {
    WriteGuide(TwoMenus);
    struct Case {
        uint8_t colour, autoLookup;
        const char* colourItem;
        const char* lookupItem;
    } cases[] = {
        {1, 1, "\xFB Color", "\xFB Auto lookup"},
        {0, 1, "  Color", "\xFB Auto lookup"},
        {1, 0, "\xFB Color", "  Auto lookup"},
        {0, 0, "  Color", "  Auto lookup"},
    };
    for (const Case& c : cases) {
        Boot();
        // Both settings must be in place before the popup runs, since the marks are drawn from
        // them when Options opens.
        ViewerSettings.colour = c.colour;
        ViewerSettings.autoLookup = c.autoLookup;
        EXPECT_FALSE(Popup({Right, Right}));
        EXPECT_EQ(Cells(23, 4, 17), "  Database       ");
        EXPECT_EQ(Cells(23, 5, 7), c.colourItem);
        // Full screen gets no mark although the window fills the screen here, with its bar on row
        // 2.
        EXPECT_EQ(Cells(23, 6, 17), "  Full screen  F9");
        EXPECT_EQ(Cells(23, 7, 13), c.lookupItem);
        EXPECT_EQ(Cells(23, 10, 14), "  Save options");
    }
}

TEST_F(ViewerBench, GuideMenusKeepEightItemsOfTwentyCharacters) {
    std::string source = "title Many\nmenu Lots\n";
    for (int i = 1; i <= 12; ++i) source += "item Item number " + std::to_string(i) + " of the menu -> e\n";
    source += "short e\nline only -> none\n";
    WriteGuide(source);
    Boot();
    EXPECT_FALSE(Popup({Left}));
    EXPECT_EQ(ViewerState.currentMenu, 4);
    uint8_t width, count;
    MeasurePullDown(width, count);
    // Of the 12 items 8 are kept; they take rows 4 to 11, which puts the bottom line on row 12.
    // The width counts the text alone, without mark, blanks and sides.
    EXPECT_EQ(count, 8);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(Cells(32, 11, 23), "  Item number 8 of the ");
    EXPECT_EQ(Cells(31, 12, 1), "\xC0");
}

TEST_F(ViewerBench, WithoutAGuideTheBarHoldsTheViewersMenus) {
    Boot();
    EXPECT_FALSE(Popup({Left}));
    EXPECT_TRUE(ViewerState.noDatabase);
    EXPECT_EQ(ViewerState.barMenuCount, 3);
    EXPECT_EQ(ViewerState.currentMenu, 3);
    EXPECT_EQ(Cells(22, 2, 9), " Options ");
    // A guide's first title would start at column 31.
    EXPECT_EQ(Cells(31, 2, 10), std::string(10, ' '));
    EXPECT_EQ(Cells(2, 12, 20), std::string(20, ' '));
}

TEST_F(ViewerBench, EscWithoutAGuideEndsThePopupAndClosesThePullDown) {
    Boot();
    uint16_t freeBefore = FreeHeapBytes();
    std::vector<uint8_t> before = ScreenBytes();
    // Left opens Options, and the one Esc must both close it and end the popup. The heap and
    // screen comparisons below would catch a box that was not given back or not wiped away.
    EXPECT_TRUE(Popup({Left, Down, Esc}));
    EXPECT_FALSE(ViewerState.pullDownOpen);
    EXPECT_EQ(FreeHeapBytes(), freeBefore);
    EXPECT_EQ(ScreenBytes(), before);
}
