// Moving in and between entries: lines and pages, following, previous/next, going back, the see-also bar.
#include "tests/viewer/viewer_fixture.h"
#include "video/video.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/user_screen.h"

namespace {

// A short entry of `lines` lines ("line 1" ...), each leading nowhere.
std::string ShortGuide(int lines) {
    // The guide has no menu, so its single short entry is what the popup opens. Numbering starts
    // at 1 like ViewerState.selectedLine, which lets a test work out a row's text from the
    // selected line.
    std::string source = "title Lines\nshort s\n";
    for (int i = 1; i <= lines; ++i) source += "line line " + std::to_string(i) + " -> none\n";
    return source;
}

// Expected ViewerState.selectedLine and ViewerState.topLine after one key, both counted from 1.
struct Position {
    int32_t selected;
    int32_t top;
};

// Index is the first menu item, so the popup opens on the short entry index. The entry straight is
// reached only through the menu and has no parent list. The three see lines belong to seven, the
// long entry above them. The order of the index lines matters: tests reach entries by counting
// Down keys.
const char* const Tree = R"(title Tree
menu Main
item Index -> index
item Straight -> straight
short index
line entry one -> one
line entry two -> two
line entry three -> three
line entry four -> four
line entry five -> five
line entry six -> six
line entry seven -> seven
line entry eight -> eight
long one
line the first
long two
line the second
long three
line the third
long four
line the fourth
long five
line the fifth
long six
line the sixth
long seven
line the seventh
see FIRST -> one
see SECOND -> two
see NOWHERE -> none
long eight
line the eighth
long straight
line reached from the menu
)";

}  // namespace

TEST_F(ViewerBench, PagesInShortEntries) {
    struct Case {
        int lines;
        Keys keys;
        std::vector<Position> after;
    } cases[] = {
        {5, {End}, {{5, 1}}},
        {5, {PgDn}, {{5, 1}}},
        {5, {PgDn, PgUp}, {{5, 1}, {1, 1}}},
        {100, {PgDn, PgDn, PgDn, PgDn}, {{21, 21}, {41, 41}, {61, 61}, {100, 80}}},
        {100, {End, PgUp, Home}, {{100, 80}, {80, 60}, {1, 1}}},
        {30, {Down, Down, Up}, {{2, 1}, {3, 1}, {2, 1}}},
        {30, {End, Down}, {{30, 10}, {30, 10}}},
    };
    for (const Case& c : cases) {
        WriteGuide(ShortGuide(c.lines));
        Boot();
        EXPECT_FALSE(Popup({}));
        for (size_t k = 0; k < c.keys.size(); ++k) {
            Press(c.keys[k]);
            EXPECT_EQ(ViewerState.selectedLine, c.after[k].selected) << c.lines << " lines, key " << k;
            EXPECT_EQ(ViewerState.topLine, c.after[k].top) << c.lines << " lines, key " << k;
            // The highlight sits on the selected line's row, and only there.
            uint8_t row = uint8_t(ViewerState.selectedLine - ViewerState.topLine + 4);
            EXPECT_EQ(Cells(2, row, 8), ("line " + std::to_string(c.after[k].selected) + "   ").substr(0, 8));
            for (uint8_t r = 4; r <= 24; ++r) {
                uint8_t expected = r == row ? ViewerColours.selectedAttr : ViewerColours.normalAttr;
                EXPECT_EQ(Attr(2, r), expected) << c.lines << " lines, key " << k << ", row " << int(r);
            }
        }
    }
}

// On the last line Down has nowhere to go, and the viewer must leave the screen memory alone
// instead of drawing the same picture again.
TEST_F(ViewerBench, DownAtTheLastLineDrawsNothing) {
    WriteGuide(ShortGuide(3));
    Boot();
    EXPECT_FALSE(Popup({End}));
    // Scribble on the text area: a redraw would wipe it out.
    SimulatedPc::PokeByte(uint16_t(VideoState.Screen.Segment), uint16_t((4 * 80 + 10) * 2), 'Z');
    Press(Down);
    EXPECT_EQ(Cells(11, 5, 1), "Z");
    EXPECT_EQ(ViewerState.selectedLine, 3);
}

TEST_F(ViewerBench, ScrollingInLongEntries) {
    std::string source = "title Long\nlong l\n";
    for (int i = 1; i <= 30; ++i) source += "line text " + std::to_string(i) + "\n";
    WriteGuide(source);
    struct Case {
        Keys keys;
        int32_t top;
    } cases[] = {
        {Keys(15, Down), 10},  {{End}, 10},      {{PgDn}, 10}, {{PgDn, PgUp}, 1},
        {{Down, Down, Up}, 2}, {{End, Home}, 1}, {{Up}, 1},
    };
    for (const Case& c : cases) {
        Boot();
        EXPECT_FALSE(Popup(c.keys));
        EXPECT_EQ(ViewerState.topLine, c.top);
        EXPECT_EQ(ViewerState.selectedLine, 0);
        EXPECT_EQ(Cells(2, 4, 8), ("text " + std::to_string(c.top) + "  ").substr(0, 8));
        EXPECT_EQ(Attr(2, 4), ViewerColours.normalAttr);
    }
}

TEST_F(ViewerBench, EscReturnsToTheLineThatLedHere) {
    WriteGuide(Tree);
    Boot();
    EXPECT_FALSE(Popup({Down, Down, Down, Down, Down, Down, Enter}));
    // An assertion that stops the test, since the checks after Esc mean nothing if Enter did not
    // open the long entry.
    ASSERT_FALSE(ViewerState.shortShown);
    EXPECT_EQ(Cells(2, 4, 13), "the seventh  ");
    Press(Esc);
    EXPECT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(ViewerState.selectedLine, 7);
    EXPECT_EQ(ViewerState.topLine, 1);
    EXPECT_EQ(Attr(2, 10), ViewerColours.selectedAttr);
    EXPECT_EQ(Cells(2, 10, 11), "entry seven");
    EXPECT_EQ(Cells(3, 2, 8), " Expand ");  // the menu bar is back in place of the see-also bar
    EXPECT_FALSE(ViewerState.endPopup);
}

// Straight was opened from a pull-down, so there is no list to return to. Esc falls back to the
// entry of the first menu item, here index, and does not end the popup.
TEST_F(ViewerBench, EscFromAParentlessLongEntryShowsTheFirstMenuItem) {
    WriteGuide(Tree);
    Boot();
    // Left from Expand wraps round to the guide's own menu Main, and Down moves from Index to
    // Straight.
    EXPECT_FALSE(Popup({Left, Down, Enter}));
    EXPECT_EQ(Cells(2, 4, 25), "reached from the menu    ");
    Press(Esc);
    EXPECT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(Cells(2, 4, 9), "entry one");
    EXPECT_FALSE(ViewerState.endPopup);
}

TEST_F(ViewerBench, EscLeavesWhenTheParentlessLongEntryIsTheFirstOne) {
    struct Case {
        const char* source;
    } cases[] = {
        {"title No menus\nlong only\nline alone\n"},
        {"title Straight\nmenu Main\nitem Text -> text\nlong text\nline the text\n"},
    };
    for (const Case& c : cases) {
        WriteGuide(c.source);
        Boot();
        std::vector<uint8_t> before = ScreenBytes();
        EXPECT_TRUE(Popup({Esc})) << c.source;
        EXPECT_EQ(ScreenBytes(), before);
    }
}

TEST_F(ViewerBench, AGuideWhoseFirstItemLeadsNowhereShowsAnEmptyListThatEscLeaves) {
    WriteGuide(
        "title Deep\nmenu Main\nitem Index -> index\nshort index\nline go down -> sub\n"
        "short sub\nline below -> none\nline and more -> none\n");
    Boot();
    EXPECT_TRUE(Popup({Enter, Down, F10}));  // the last popup left a short entry with a parent
    struct Case {
        const char* source;
    } cases[] = {
        {"title Nowhere\nmenu Main\nitem Nothing -> none\nshort s\nline text -> none\n"},
        {"title Empty\nmenu Main\nshort s\nline text -> none\n"},
    };
    for (const Case& c : cases) {
        WriteGuide(c.source);
        std::vector<uint8_t> before = ScreenBytes();
        EXPECT_FALSE(Popup({})) << c.source;
        EXPECT_EQ(Cells(3, 2, 8), " Expand ") << c.source;
        // An empty list: its highlight bar stands on the first, blank row.
        for (uint8_t row = 4; row <= 24; ++row) {
            EXPECT_EQ(Cells(2, row, 78), std::string(78, ' ')) << c.source << " row " << int(row);
            uint8_t attr = row == 4 ? ViewerColours.selectedAttr : ViewerColours.normalAttr;
            EXPECT_EQ(Attr(2, row), attr) << c.source << " row " << int(row);
        }
        Press(Enter);
        Press(Esc);
        EXPECT_TRUE(ViewerState.endPopup) << c.source;
        RestoreUserScreen();
        EXPECT_EQ(ScreenBytes(), before) << c.source;
    }
}

TEST_F(ViewerBench, EscInTheFirstShortEntryEndsThePopup) {
    WriteGuide(Tree);
    Boot();
    EXPECT_TRUE(Popup({Down, Esc}));
    // The next popup opens the guide again on its first entry.
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(ViewerState.selectedLine, 1);
    EXPECT_EQ(Cells(2, 4, 9), "entry one");
}

TEST_F(ViewerBench, PlusAndMinusWalkTheChainOfLongEntries) {
    WriteGuide(Tree);
    Boot();
    EXPECT_FALSE(Popup({Down, Enter}));
    EXPECT_EQ(Cells(2, 4, 10), "the second");
    const uint16_t plus = SimulatedPc::KeyFor('+'), minus = SimulatedPc::KeyFor('-');
    struct Step {
        uint16_t key;
        const char* shown;
    } steps[] = {
        {plus, "the third "}, {minus, "the second"}, {minus, "the first "}, {minus, "the first "}, {End, "the first "},
        {Esc, "entry one "},  {End, "entry one "},   {Enter, "the eighth"}, {plus, "the eighth"},
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Cells(2, 4, 10), s.shown);
    }
    EXPECT_FALSE(ViewerState.shortShown);
}

TEST_F(ViewerBench, SeeAlsoBarFocusAndFollowing) {
    WriteGuide(Tree);
    Boot();
    EXPECT_FALSE(Popup({End, Up, Enter}));
    const uint8_t sel = ViewerColours.selectedAttr, normal = ViewerColours.normalAttr;
    EXPECT_EQ(Cells(3, 2, 9), "See also:");
    EXPECT_EQ(Cells(13, 2, 27), " FIRST  SECOND  NOWHERE    ");
    struct Step {
        uint16_t key;
        uint8_t focus;
    } steps[] = {
        {Right, 2}, {Right, 3}, {Right, 1}, {Left, 3}, {Left, 2},
    };
    EXPECT_EQ(Attr(14, 2), sel);
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(ViewerState.currentSeeAlso, s.focus);
        uint8_t columns[] = {0, 14, 21, 29};
        for (uint8_t i = 1; i <= 3; ++i) EXPECT_EQ(Attr(columns[i], 2), i == s.focus ? sel : normal);
    }
    Press(Enter);
    EXPECT_EQ(Cells(2, 4, 10), "the second");
    EXPECT_EQ(Cells(2, 2, 40), std::string(40, ' '));  // no references: the bar row is empty
    Press(Left);
    EXPECT_EQ(Cells(2, 4, 10), "the second");
}

TEST_F(ViewerBench, EscBackToALongEntryGivesTheFocusToExpand) {
    WriteGuide(
        "title Focus\nmenu Main\nitem Text -> text\nlong text\nline the text\nsee LIST -> list\n"
        "short list\nline an item -> none\n");
    Boot();
    EXPECT_FALSE(Popup({Enter, Right}));  // the list reached from the text's reference, "Search..." focused
    ASSERT_TRUE(ViewerState.shortShown);
    ASSERT_EQ(ViewerState.currentMenu, 2);
    Press(Esc);
    ASSERT_FALSE(ViewerState.shortShown);
    EXPECT_EQ(ViewerState.currentMenu, 1);
    // Enter follows the reference again instead of opening the search box.
    Press(Enter);
    EXPECT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(Cells(2, 4, 7), "an item");
    EXPECT_EQ(Attr(4, 2), ViewerColours.selectedAttr);  // " Expand "
}

// A line that leads to none can be selected but not followed. Enter twice must keep the entry, the
// selection and the highlight.
TEST_F(ViewerBench, FollowingANowhereLineKeepsTheEntry) {
    WriteGuide(ShortGuide(4));
    Boot();
    EXPECT_FALSE(Popup({Down, Enter}));
    EXPECT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(ViewerState.selectedLine, 2);
    EXPECT_EQ(Attr(2, 5), ViewerColours.selectedAttr);
    Press(Enter);
    EXPECT_EQ(ViewerState.selectedLine, 2);
    EXPECT_FALSE(ViewerState.endPopup);
}

// With Scroll Lock on, Up and Down move the half-screen window by one row instead of the
// highlight. The window is 12 rows high, and from row 14 it already touches the bottom, so the
// first Down changes nothing.
TEST_F(ViewerBench, ScrollLockMovesTheHalfScreenWindow) {
    WriteGuide(ShortGuide(12));
    Boot();
    ViewerSettings.fullScreen = 0;  // cursor on row 1: the window takes rows 14 to 25
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerWindow.top, 14);
    ASSERT_EQ(ViewerWindow.bottom, 25);
    // Bit 4 of the BIOS keyboard flags is Scroll Lock.
    SimulatedPc::SetKeyboardFlags(0x10);
    Press(Down);
    EXPECT_EQ(ViewerWindow.top, 14);
    EXPECT_EQ(ViewerState.selectedLine, 1);
    Press(Up);
    EXPECT_EQ(ViewerWindow.top, 13);
    EXPECT_EQ(ViewerWindow.bottom, 24);
    // Row counts from 1 and userScreen_ from 0, so row 25 is compared with element 24.
    EXPECT_EQ(Row(25), userScreen_[24]);  // uncovered: the user's row again
    EXPECT_EQ(Row(13), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(Cells(3, 14, 8), " Expand ");
    // The first text row is the window's top plus 3, here 13 + 3 = 16.
    EXPECT_EQ(Attr(2, 16), ViewerColours.selectedAttr);
    EXPECT_EQ(Row(12), userScreen_[11]);
    Press(Down);
    EXPECT_EQ(ViewerWindow.top, 14);
    EXPECT_EQ(Row(13), userScreen_[12]);
    SimulatedPc::SetKeyboardFlags(0);
    Press(Down);
    EXPECT_EQ(ViewerWindow.top, 14);
    EXPECT_EQ(ViewerState.selectedLine, 2);
}

TEST_F(ViewerBench, ScrollLockInTheHalfScreenWindowTakesEveryExtendedKey) {
    WriteGuide(Tree);
    struct Case {
        uint16_t key;
        const char* what;
    } cases[] = {
        {PgDn, "PgDn"},   {End, "End"},   {Home, "Home"}, {PgUp, "PgUp"},
        {Right, "Right"}, {Left, "Left"}, {F9, "F9"},     {SimulatedPc::KeyF1, "F1"},
    };
    for (const Case& c : cases) {
        Boot();
        ViewerSettings.fullScreen = 0;  // cursor on row 1: the window takes rows 14 to 25
        EXPECT_FALSE(Popup({Down}));
        std::vector<uint8_t> before = ScreenBytes();
        SimulatedPc::SetKeyboardFlags(0x10);
        Press(c.key);
        EXPECT_EQ(ScreenBytes(), before) << c.what;
        EXPECT_EQ(ViewerState.selectedLine, 2) << c.what;
        EXPECT_EQ(ViewerState.currentMenu, 1) << c.what;
        EXPECT_EQ(ViewerWindow.top, 14) << c.what;
        // Scroll Lock off: the same key acts again.
        SimulatedPc::SetKeyboardFlags(0);
        if (c.key == PgDn) {
            Press(c.key);
            EXPECT_EQ(ViewerState.selectedLine, 8);
        }
    }
}

// A full-screen window has no room to move, so Scroll Lock must not take the arrow keys from the
// list.
TEST_F(ViewerBench, ScrollLockMovesTheHighlightInTheFullScreenWindow) {
    WriteGuide(ShortGuide(12));
    Boot();
    EXPECT_FALSE(Popup({}));
    SimulatedPc::SetKeyboardFlags(0x10);
    Press(Down);
    EXPECT_EQ(ViewerWindow.top, 1);
    EXPECT_EQ(ViewerState.selectedLine, 2);
}

// The window starts on row 14, so the see-also bar is on row 15 and the text begins on row 17. Row
// 2, where the bar would be in full screen, must still hold the user's text.
TEST_F(ViewerBench, AFirstLongEntryGetsItsSeeAlsoBarAndNoMenuBar) {
    WriteGuide("title Long first\nlong first\nline the text\nsee OTHER -> other\nlong other\nline more\n");
    Boot();
    ViewerSettings.fullScreen = 0;  // cursor on row 1: the window takes rows 14 to 25
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(Row(2), userScreen_[1]);  // nothing of the viewer outside its window
    EXPECT_EQ(Cells(2, 15, 20), " See also:  OTHER   ");
    EXPECT_EQ(Cells(2, 17, 9), "the text ");
    Press(Enter);
    EXPECT_EQ(Cells(2, 17, 9), "more     ");
    EXPECT_EQ(Cells(2, 15, 20), std::string(20, ' '));
}

// A long entry with references "Reference number 1" ... to entries whose one line is "entry 1" ...
std::string ReferenceGuide(int references) {
    std::string source = "title Refs\nlong many\nline text\n";
    for (int i = 1; i <= references; ++i)
        source += "see Reference number " + std::to_string(i) + " -> e" + std::to_string(i) + "\n";
    for (int i = 1; i <= references; ++i)
        source += "long e" + std::to_string(i) + "\nline entry " + std::to_string(i) + "\n";
    return source;
}

TEST_F(ViewerBench, SeeAlsoBarsTooLongForTheRowScrollToTheFocus) {
    WriteGuide(ReferenceGuide(8));
    Boot();
    EXPECT_FALSE(Popup({}));
    const uint8_t sel = ViewerColours.selectedAttr, normal = ViewerColours.normalAttr;
    // Each reference takes 20 cells; those shown end by column 78, the marks stand at 12 and 79.
    struct Step {
        Keys keys;
        uint8_t focus;
        int first;
        const char* left;
        const char* right;
    } steps[] = {
        {{}, 1, 1, " ", "\x10"},
        {{Right}, 2, 1, " ", "\x10"},
        {{Right}, 3, 1, " ", "\x10"},
        {{Right}, 4, 2, "\x11", "\x10"},
        {{Right}, 5, 3, "\x11", "\x10"},
        {Keys(3, Right), 8, 6, "\x11", " "},
        {{Right}, 1, 1, " ", "\x10"},
        {{Left}, 8, 6, "\x11", " "},
        {{Left}, 7, 6, "\x11", " "},
        {{Left, Left}, 5, 5, "\x11", "\x10"},
        {Keys(4, Left), 1, 1, " ", "\x10"},
    };
    for (const Step& s : steps) {
        for (uint16_t key : s.keys) Press(key);
        ASSERT_EQ(ViewerState.currentSeeAlso, s.focus);
        EXPECT_EQ(Cells(3, 2, 10), std::string("See also:") + s.left) << int(s.focus);
        EXPECT_EQ(Cells(79, 2, 1), s.right) << int(s.focus);
        EXPECT_EQ(Cells(80, 2, 1), "\xBA");
        EXPECT_EQ(Cells(13, 2, 20), " Reference number " + std::to_string(s.first) + " ") << int(s.focus);
        uint8_t at = uint8_t(13 + 20 * (s.focus - s.first));  // the focused reference, whole
        EXPECT_EQ(Cells(at, 2, 20), " Reference number " + std::to_string(s.focus) + " ");
        for (uint8_t c = 12; c <= 79; ++c) EXPECT_EQ(Attr(c, 2), c >= at && c < at + 20 ? sel : normal) << int(c);
        if (s.right[0] == ' ') EXPECT_EQ(Cells(73, 2, 6), std::string(6, ' '));  // blanks behind the last
        else EXPECT_EQ(Cells(73, 2, 6), " Refer");                               // the next one, cut
    }
}

TEST_F(ViewerBench, EveryReferenceOfALongBarOpensItsEntry) {
    WriteGuide(ReferenceGuide(20));
    for (int k = 1; k <= 20; ++k) {
        Boot();
        EXPECT_FALSE(Popup(Keys(size_t(k - 1), Right)));
        std::string label = " Reference number " + std::to_string(k) + " ";
        // The blank at the end of the label keeps "number 1" from matching "number 10".
        size_t at = Row(2).find(label);
        ASSERT_NE(at, std::string::npos) << k;
        // The position counts from 0, so position plus length is the label's last column counted
        // from 1: 12 + 20 = 32.
        EXPECT_LE(at + label.size(), 78u) << k;  // ends by column 78
        EXPECT_EQ(Attr(uint8_t(at + 1), 2), ViewerColours.selectedAttr);
        Press(Enter);
        EXPECT_EQ(Cells(2, 4, 10), ("entry " + std::to_string(k) + "    ").substr(0, 10)) << k;
    }
}

TEST_F(ViewerBench, ABarThatJustFitsDoesNotScroll) {
    // 67 cells from column 13: references of 65 and 66 characters end at column 79 and 80.
    for (int length : {65, 66}) {
        // The closing y shows whether the end of the reference is visible. With its two blanks a
        // reference of 65 characters takes exactly 67 cells.
        WriteGuide("title Fit\nlong l\nline text\nsee " + std::string(size_t(length) - 1, 'x') + "y -> l\n");
        Boot();
        EXPECT_FALSE(Popup({}));
        if (length == 65) {
            EXPECT_EQ(Row(2), "\xBA See also:  " + std::string(64, 'x') + "y \xBA");
        } else {
            // Too long to be whole anywhere: cut at column 78, the mark says that it goes on.
            EXPECT_EQ(Row(2), "\xBA See also:  " + std::string(65, 'x') + "\x10\xBA");
        }
        // Column 79 holds the reference's own closing blank when it fits, so it is highlighted.
        // Otherwise it holds the mark, which is not.
        EXPECT_EQ(Attr(79, 2), length == 65 ? ViewerColours.selectedAttr : ViewerColours.normalAttr);
    }
}

TEST_F(ViewerBench, FollowingAReferenceToAListClearsTheSeeAlsoBarForTheMenuBar) {
    WriteGuide(
        "title Bar\nmenu Main\nitem Start -> start\n"
        "long start\nline the start\nsee The list of every command in this guide -> commands\n"
        "short commands\nline one command -> none\n");
    Boot();
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(Cells(3, 2, 9), "See also:");
    Press(Enter);
    ASSERT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(Cells(2, 4, 11), "one command");
    EXPECT_EQ(Cells(3, 2, 34), " Expand  Search...  Options  Main ");
    EXPECT_EQ(Cells(37, 2, 43), std::string(43, ' '));  // nothing of the references behind the titles
}
