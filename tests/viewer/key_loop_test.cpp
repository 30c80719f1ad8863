// The key loop: what Enter does on each bar menu, where the focus goes afterwards, keys without an action.
#include "tests/viewer/viewer_fixture.h"
#include <cstdio>
#include "runtime/heap.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

// The short entry fills rows 4 to 6 and leaves row 7 blank; only its first line leads on. Topics
// becomes the fourth title, behind the viewer's own three.
const char* const Guide = R"(title Keys
menu Topics
item Index -> index
short index
line alpha line -> alpha
line beta line -> none
line gamma line -> none
long alpha
line the alpha text
)";

}  // namespace

// Popup returns true once the popup has ended, and false when the keys ran out with it still open,
// so that its screen can be read. Right twice opens Options. Three Downs reach item 4, Auto
// lookup; End goes to item 7 and Up to item 6, Uninstall. The Esc of the last two cases is used up
// by the question or the search and must not end the popup.
TEST_F(ViewerBench, OptionsItemsAndSearchGiveTheFocusBackToExpand) {
    WriteGuide(Guide);
    struct Case {
        Keys keys;
        const char* what;
    } cases[] = {
        {{Right, Right, Down, Down, Down, Enter}, "Auto lookup"},
        {{Right, Right, End, Up, Enter, Esc}, "Uninstall"},  // Esc answers its question: stay
        {{Right, Enter, Esc}, "Search..."},
    };
    for (const Case& c : cases) {
        Boot();
        EXPECT_FALSE(Popup(c.keys)) << c.what;
        EXPECT_EQ(ViewerState.currentMenu, 1) << c.what;
        EXPECT_EQ(ViewerState.currentItem, 1) << c.what;
        EXPECT_FALSE(ViewerState.pullDownOpen) << c.what;
        EXPECT_EQ(Attr(4, 2), ViewerColours.selectedAttr) << c.what;  // " Expand "
        EXPECT_EQ(Attr(23, 2), ViewerColours.menuAttr) << c.what;     // " Options "
        EXPECT_EQ(Cells(2, 5, 12), "beta line   ") << c.what;         // nothing left of a box
        EXPECT_EQ(Cells(2, 6, 12), "gamma line  ") << c.what;
        EXPECT_EQ(Cells(2, 7, 12), std::string(12, ' ')) << c.what;
    }
}

TEST_F(ViewerBench, AutoLookupItemFlipsItsMark) {
    WriteGuide(Guide);
    Boot();
    ASSERT_NE(ViewerSettings.autoLookup, 0);
    // Enter puts the focus back on Expand, so the last two Rights are needed to open Options again
    // and show the mark. The setting has to start on for the flip to end in a blank.
    EXPECT_FALSE(Popup({Right, Right, Down, Down, Down, Enter, Right, Right}));
    EXPECT_EQ(ViewerSettings.autoLookup, 0);
    EXPECT_EQ(Cells(23, 7, 13), "  Auto lookup");
}

TEST_F(ViewerBench, EnterOnExpandFollowsTheHighlightedLine) {
    WriteGuide(Guide);
    Boot();
    EXPECT_FALSE(Popup({Enter}));
    EXPECT_FALSE(ViewerState.shortShown);
    EXPECT_EQ(Cells(2, 4, 14), "the alpha text");
    // Lines of a short entry count from 1; 0 is expected while a long entry is shown.
    EXPECT_EQ(ViewerState.selectedLine, 0);
}

TEST_F(ViewerBench, KeysWithoutAnActionChangeNothing) {
    WriteGuide(Guide);
    Boot();
    EXPECT_FALSE(Popup({Down}));
    std::vector<uint8_t> before = ScreenBytes();
    const uint16_t keys[] = {SimulatedPc::KeyF2,       SimulatedPc::KeyFor('+'), SimulatedPc::KeyFor('-'),
                             SimulatedPc::KeyFor('x'), SimulatedPc::KeyTab,      SimulatedPc::KeyIns};
    for (uint16_t key : keys) {
        Press(key);
        EXPECT_EQ(ScreenBytes(), before) << std::hex << key;
        EXPECT_EQ(ViewerState.selectedLine, 2);
        EXPECT_TRUE(ViewerState.shortShown);
        EXPECT_FALSE(ViewerState.endPopup);
    }
}

TEST_F(ViewerBench, F10LeavesTheViewerFromEveryLevel) {
    WriteGuide(Guide);
    struct Case {
        Keys keys;
        const char* what;
    } cases[] = {
        {{F10}, "first short entry"},
        {{Enter, F10}, "long entry below it"},
        {{Right, Right, Down, F10}, "Options pull-down open"},
        {{Right, Right, Right, F10}, "guide menu pull-down open"},
    };
    for (const Case& c : cases) {
        Boot();
        // Measured before the popup: leaving by F10 must give back heap and screen, even from an
        // open pull-down.
        uint16_t freeBefore = FreeHeapBytes();
        std::vector<uint8_t> before = ScreenBytes();
        EXPECT_TRUE(Popup(c.keys)) << c.what;
        EXPECT_FALSE(ViewerState.pullDownOpen) << c.what;
        EXPECT_EQ(FreeHeapBytes(), freeBefore) << c.what;
        EXPECT_EQ(ScreenBytes(), before) << c.what;
    }
}

TEST_F(ViewerBench, WithoutAGuideEntryKeysDoNothingAndEscLeaves) {
    Boot();
    EXPECT_FALSE(Popup({}));
    std::vector<uint8_t> before = ScreenBytes();
    for (uint16_t key : Keys{Down, Up, PgDn, PgUp, Home, End, Enter, SimulatedPc::KeyFor('+')}) {
        Press(key);
        EXPECT_EQ(ScreenBytes(), before) << std::hex << key;
    }
    // There is no entry to go back to, so a single Esc is enough to end the popup.
    Press(Esc);
    EXPECT_TRUE(ViewerState.endPopup);
}

TEST_F(ViewerBench, WithoutAGuideTheBarMovesEvenAfterALongEntry) {
    WriteGuide("title Long only\nlong only\nline alone\n");
    Boot();
    EXPECT_TRUE(Popup({Esc}));  // the popup ended while the long entry was shown
    EXPECT_FALSE(ViewerState.shortShown);
    std::remove((dir_ + "/TEST.NG").c_str());
    // There is no Boot in between, so shortShown is still false from the long entry. Left must
    // move along the bar all the same; with just three titles it wraps from 1 to 3, Options.
    EXPECT_FALSE(Popup({Left}));
    EXPECT_TRUE(ViewerState.noDatabase);
    EXPECT_EQ(ViewerState.currentMenu, 3);
    EXPECT_TRUE(ViewerState.pullDownOpen);
    EXPECT_EQ(Cells(23, 4, 10), "  Database");
}

TEST_F(ViewerBench, WithoutAGuideTheBarComesBackWhenTheWindowChanges) {
    struct Case {
        uint8_t keyboardFlags;
        uint16_t key;
        uint8_t barRow;
        const char* what;
    } cases[] = {
        {0x00, F9, 2, "F9 to the full screen"},
        {0x10, Up, 14, "Scroll Lock and Up"},
    };
    for (const Case& c : cases) {
        // Written again for each case, because the case before removed the file.
        WriteGuide("title Long only\nlong only\nline alone\n");
        Boot();
        ViewerSettings.fullScreen = 0;  // cursor on row 1: the window takes rows 14 to 25
        EXPECT_TRUE(Popup({Esc}));      // the popup ended while the long entry was shown
        std::remove((dir_ + "/TEST.NG").c_str());
        EXPECT_FALSE(Popup({}));
        ASSERT_TRUE(ViewerState.noDatabase);
        SimulatedPc::SetKeyboardFlags(c.keyboardFlags);
        Press(c.key);
        SimulatedPc::SetKeyboardFlags(0);
        // The bar is one row below the window's top. The half-size window has its top on row 14
        // and its bar on row 15; F9 brings the top to row 1 and the bar to row 2, while Scroll
        // Lock with Up brings the bar from 15 to 14.
        EXPECT_EQ(Cells(3, c.barRow, 28), " Expand  Search...  Options ") << c.what;
        EXPECT_EQ(Attr(4, c.barRow), ViewerColours.selectedAttr) << c.what;
    }
}
