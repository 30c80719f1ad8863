// Choosing another guide: the " Database " box over the .NG files of the guide directory, its keys and the choice.
#include "tests/viewer/viewer_fixture.h"
#include <sys/stat.h>
#include <fstream>
#include "runtime/heap.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

// The box: frame at column 14, rows 7 to 16; the list rows 8 to 14 from column 15, 52 characters wide.
const uint8_t ListColumn = 15, FirstListRow = 8, ListWidth = 52;
// The cast keeps the byte a plain char, so it can be put straight into the std::string rows that
// the screen is compared with.
const char CheckMark = char(0xFB);

// The number goes into the title, the menu name and the entry text, so a test can tell which guide
// is listed, which one owns the bar's menu and which entry is shown. For 3 these are "Guide 3",
// "M3" and "this is Guide 3".
std::string GuideSource(int n) {
    std::string name = "Guide " + std::to_string(n);
    return "title " + name + "\nmenu M" + std::to_string(n) + "\nitem first -> top\nshort top\nline this is " + name +
           " -> none\n";
}

// Takes the length from the text itself, so no terminating zero is needed and a text of length 0
// gives an empty string.
std::string TextString(TextRef text) { return std::string(text.Chars(), text.Length()); }

// Steps for the box tests: BootWithGuides leaves a popup up with Guide 1 shown, OpenList goes on
// from there into the box, and ExpectList reads the rows the box left on the screen.
class DatabaseBench : public ViewerBench {
protected:
    // G1.NG ... Gn.NG with the titles Guide 1 ... Guide n; G1.NG is the open guide.
    void BootWithGuides(int n) {
        for (int i = 1; i <= n; ++i) WriteGuide(GuideSource(i), "G" + std::to_string(i) + ".NG");
        Boot();
        AssignText(ViewerSettings.guideFileName, "G1.NG", 5);
        // False means that the keys ran out with the popup still up, which is what the later Press
        // calls need.
        EXPECT_FALSE(Popup({}));
        ASSERT_FALSE(ViewerState.noDatabase);
    }
    // Options, Database, then `keys` in the box; false when the keys ran out with the box still up.
    bool OpenList(const Keys& keys = {}) {
        // The box reads its keys inside the Press(Enter) below, so they must be waiting before
        // that call starts.
        for (uint16_t key : keys) SimulatedPc::QueueKey(key);
        // Two steps along the bar lead from Expand past Search to Options, so the focus has to be
        // on Expand when this is called.
        Press(Right);
        Press(Right);
        try {
            Press(Enter);
        } catch (const SimulatedPc::KeyScriptEnded&) {
            // The box is still drawn and was left by an exception, so a test boots again before it
            // opens another list.
            return false;
        }
        return true;
    }
    // Rows count from 1: row 1 is screen row 8 and row 7 is screen row 14.
    std::string ListRow(uint8_t r) const { return Cells(ListColumn, uint8_t(FirstListRow + r - 1), ListWidth); }
    // The guide numbers shown in the seven rows (0 for a blank row) and the row that is selected.
    void ExpectList(const std::vector<int>& shown, int selectedRow) {
        // `shown` must hold seven numbers, blank rows included, since it is indexed without a
        // check. Guide 1 is expected to carry the check mark, so this suits tests where G1.NG is
        // the open guide. The colours are the reverse of what their names suggest: the selected
        // row has normalAttr and the other rows selectedAttr.
        for (uint8_t r = 1; r <= 7; ++r) {
            int n = shown[r - 1];
            std::string expected = n == 0 ? "" : "  Guide " + std::to_string(n);
            if (n == 1) expected[0] = CheckMark;
            expected.resize(ListWidth, ' ');
            EXPECT_EQ(ListRow(r), expected) << "row " << int(r);
            uint8_t attribute = r == selectedRow ? ViewerColours.normalAttr : ViewerColours.selectedAttr;
            EXPECT_EQ(Attr(ListColumn, uint8_t(FirstListRow + r - 1)), attribute) << "row " << int(r);
        }
    }
};

}  // namespace

// With eight files the window has two positions, 1 to 7 and 2 to 8. Six Downs reach row 7 without
// scrolling, the seventh scrolls by one, and further ones change nothing. After End, six Ups bring
// the selection to row 1 still showing guide 2, and the seventh scrolls back.
TEST_F(DatabaseBench, EightFilesScrollInSevenRows) {
    struct Step {
        Keys keys;
        std::vector<int> shown;
        int selectedRow;
    } steps[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7}, 1},
        {Keys(6, Down), {1, 2, 3, 4, 5, 6, 7}, 7},
        {Keys(7, Down), {2, 3, 4, 5, 6, 7, 8}, 7},
        {Keys(9, Down), {2, 3, 4, 5, 6, 7, 8}, 7},
        {{End}, {2, 3, 4, 5, 6, 7, 8}, 7},
        {{End, Home}, {1, 2, 3, 4, 5, 6, 7}, 1},
        {{End, Up, Up, Up, Up, Up, Up}, {2, 3, 4, 5, 6, 7, 8}, 1},
        {{End, Up, Up, Up, Up, Up, Up, Up}, {1, 2, 3, 4, 5, 6, 7}, 1},
        {{PgDn}, {2, 3, 4, 5, 6, 7, 8}, 7},
        {{PgDn, PgUp}, {1, 2, 3, 4, 5, 6, 7}, 1},
        {{Up, Left, F9, SimulatedPc::KeyFor('x')}, {1, 2, 3, 4, 5, 6, 7}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.keys.size() << " keys, row " << s.selectedRow);
        BootWithGuides(8);
        EXPECT_FALSE(OpenList(s.keys));
        ExpectList(s.shown, s.selectedRow);
    }
    // These look at the box left by the last step. The frame corners are at columns 14 and 68, so
    // the inside is 53 cells wide, one more than a list row, and row 15 stays blank under the
    // list.
    EXPECT_EQ(Cells(14, 7, 1), "\xC9");
    EXPECT_NE(Row(7).find(" Database "), std::string::npos);
    EXPECT_EQ(Cells(68, 16, 1), "\xBC");
    EXPECT_EQ(Cells(15, 15, 53), std::string(53, ' '));
}

TEST_F(DatabaseBench, TheBoxStandsAtTheSameScreenPlaceWhereverTheWindowIs) {
    struct Case {
        const char* name;
        uint8_t cursorRow;
        uint8_t windowTop;
    } cases[] = {{"half screen at the bottom", 1, 14}, {"half screen at the top", 20, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= 3; ++i) WriteGuide(GuideSource(i), "G" + std::to_string(i) + ".NG");
        SimulatedPc::Config config;
        // The table counts cursor rows from 1 and the configuration from 0, so 20 becomes 19.
        config.cursorRow = uint8_t(c.cursorRow - 1);
        Boot(config);
        ViewerSettings.fullScreen = 0;
        AssignText(ViewerSettings.guideFileName, "G1.NG", 5);
        EXPECT_FALSE(Popup({}));
        // Proves that the two cases really place the window differently; otherwise equal box
        // positions would show nothing.
        ASSERT_EQ(ViewerWindow.top, c.windowTop);
        EXPECT_FALSE(OpenList({Down}));
        EXPECT_EQ(Cells(14, 7, 1), "\xC9");
        EXPECT_EQ(Cells(68, 16, 1), "\xBC");
        ExpectList({1, 2, 3, 0, 0, 0, 0}, 2);
    }
}

// The selection stops at the last file, not at the last row: End, a further Down and PgDn all stay
// on row 3.
TEST_F(DatabaseBench, ThreeFilesLeaveTheLastRowsBlank) {
    struct Step {
        Keys keys;
        int selectedRow;
    } steps[] = {{{}, 1}, {{End}, 3}, {{End, Down}, 3}, {{PgDn}, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.keys.size() << " keys");
        BootWithGuides(3);
        EXPECT_FALSE(OpenList(s.keys));
        ExpectList({1, 2, 3, 0, 0, 0, 0}, s.selectedRow);
    }
}

TEST_F(DatabaseBench, EnterOpensTheChosenGuideInPlaceOfTheShownOne) {
    BootWithGuides(3);
    // Guide 1 must be on the screen first, or its absence after the choice would prove nothing.
    ASSERT_NE(RowShowing("this is Guide 1"), 0);
    EXPECT_TRUE(OpenList({Down, Down, Enter}));
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "G3.NG");
    // The record is saved byte for byte: nothing of the earlier name is left behind the new one.
    EXPECT_EQ(std::string(ViewerSettings.guideFileName.chars + 5, 7), std::string(7, '\0'));
    EXPECT_EQ(TextString(ViewerSettings.guideDirectory), "C:\\");
    EXPECT_NE(RowShowing("this is Guide 3"), 0);
    EXPECT_EQ(RowShowing("this is Guide 1"), 0);
    // M3 has taken the place of M1 behind the viewer's own three menus.
    EXPECT_EQ(Cells(3, 2, 38), " Expand  Search...  Options  M3       ");
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
    EXPECT_FALSE(ViewerState.pullDownOpen);
    // The choice holds for the next popup, and the list marks it.
    EXPECT_FALSE(Popup({}));
    EXPECT_NE(RowShowing("this is Guide 3"), 0);
    EXPECT_FALSE(OpenList());
    EXPECT_EQ(ListRow(3).substr(0, 9), "\xFB Guide 3");
    EXPECT_EQ(ListRow(1).substr(0, 9), "  Guide 1");
}

TEST_F(DatabaseBench, ChoosingTheOpenGuideShowsItsFirstEntryAgainAndKeepsNoMemory) {
    WriteGuide(
        "title Guide 1\nmenu M1\nitem first -> top\nshort top\nline one -> sub\nline two -> none\n"
        "line three -> none\nshort sub\nparent top 1\nline the sub entry -> none\n",
        "G1.NG");
    WriteGuide(GuideSource(2), "G2.NG");
    Boot();
    AssignText(ViewerSettings.guideFileName, "G1.NG", 5);
    EXPECT_FALSE(Popup({}));
    // Measured with the guide already open, so that opening it again must come out at the same
    // figure: the memory of the earlier opening has to be given back.
    uint16_t freeBytes = FreeHeapBytes();
    struct Case {
        const char* name;
        Keys keys;
    } cases[] = {{"the highlight moved", {Down, Down}}, {"a deeper entry shown", {Enter}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t key : c.keys) Press(key);
        EXPECT_TRUE(OpenList({Enter}));  // the first row: the open guide, with the check mark
        EXPECT_EQ(TextString(ViewerSettings.guideFileName), "G1.NG");
        EXPECT_TRUE(ViewerState.shortShown);
        EXPECT_EQ(ViewerState.selectedLine, 1);
        EXPECT_EQ(ViewerState.topLine, 1);
        EXPECT_EQ(RowShowing("one"), 4);
        EXPECT_EQ(RowShowing("the sub entry"), 0);
        EXPECT_EQ(FreeHeapBytes(), freeBytes);
    }
}

// Here OpenList returns true because Esc ended the box, not because a guide was chosen. The bar
// still counts four menus, the viewer's three and M1.
TEST_F(DatabaseBench, EscLeavesGuideEntryBarAndSettingsAsTheyWere) {
    BootWithGuides(3);
    std::vector<uint8_t> before = ScreenBytes();
    EXPECT_TRUE(OpenList({Down, Esc}));
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "G1.NG");
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(ViewerState.barMenuCount, 4);
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
}

TEST_F(DatabaseBench, AnEmptyDirectorySettingSearchesTheCurrentDirectoryAndKeepsItsFullPath) {
    ASSERT_EQ(mkdir((drive_.Path() + "/GUIDES").c_str(), 0755), 0);
    WriteGuide(GuideSource(1), "GUIDES/G1.NG");
    WriteGuide(GuideSource(2), "GUIDES/G2.NG");
    // A guide outside the current directory; the blank third row below shows that it is not
    // listed.
    WriteGuide(GuideSource(9), "ELSE.NG");
    SimulatedPc::Config config;
    config.currentDirectory = "GUIDES";
    Boot(config);
    ViewerSettings.guideDirectory.length = 0;
    ViewerSettings.guideFileName.length = 0;
    EXPECT_FALSE(Popup({}));
    // With no file name no guide opens, yet the Database item must still work, as it is the way to
    // pick one.
    ASSERT_TRUE(ViewerState.noDatabase);
    EXPECT_FALSE(OpenList());
    EXPECT_EQ(ListRow(2).substr(0, 10), "  Guide 2 ");
    EXPECT_EQ(ListRow(3), std::string(ListWidth, ' '));

    // The list above was left open when its keys ran out, so the choice is tried in a new session
    // with the same empty settings.
    Boot(config);
    ViewerSettings.guideDirectory.length = 0;
    ViewerSettings.guideFileName.length = 0;
    EXPECT_FALSE(Popup({}));
    EXPECT_TRUE(OpenList({Down, Enter}));
    EXPECT_EQ(TextString(ViewerSettings.guideDirectory), "C:\\GUIDES\\");
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "G2.NG");
    EXPECT_FALSE(ViewerState.noDatabase);
    EXPECT_NE(RowShowing("this is Guide 2"), 0);
}

class NoGuideFilesBench : public DatabaseBench {
protected:
    void BootWithOddFiles() {
        WriteGuide(GuideSource(1), "G1.NG");
        // A directory whose name matches the pattern of the guide files.
        ASSERT_EQ(mkdir((drive_.Path() + "/FOLDER.NG").c_str(), 0755), 0);
        { std::ofstream(drive_.Path() + "/JUNK.NG") << "not a guide at all"; }
        Boot();
        AssignText(ViewerSettings.guideFileName, "G1.NG", 5);
        EXPECT_FALSE(Popup({}));
    }
};

TEST_F(NoGuideFilesBench, FilesThatAreNoGuidesAreListedWithoutATitle) {
    BootWithOddFiles();
    EXPECT_FALSE(OpenList());
    // Sorted by name: FOLDER.NG, G1.NG, JUNK.NG.
    EXPECT_EQ(ListRow(1), std::string(ListWidth, ' '));
    // Guide 1 on the second row shows that the folder takes up the blank first row instead of
    // being skipped.
    EXPECT_EQ(ListRow(2).substr(0, 10), "\xFB Guide 1 ");
    EXPECT_EQ(ListRow(3), std::string(ListWidth, ' '));
    EXPECT_EQ(ListRow(4), std::string(ListWidth, ' '));
}

TEST_F(NoGuideFilesBench, ChoosingAFileThatDoesNotOpenLeavesTheViewersOwnMenus) {
    BootWithOddFiles();
    // End goes to the third and last file, JUNK.NG. Its name is kept in the settings even though
    // no guide opens from it.
    EXPECT_TRUE(OpenList({End, Enter}));
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "JUNK.NG");
    EXPECT_TRUE(ViewerState.noDatabase);
    EXPECT_EQ(ViewerState.barMenuCount, 3);
    EXPECT_EQ(Cells(3, 2, 38), " Expand  Search...  Options           ");
    EXPECT_EQ(Row(4).substr(1, 78), std::string(78, ' '));
}

// OpenList gets no keys and still returns true, so no box was waiting for one; the pull-down is
// closed as well, since the screen is as before. TEST.NG is the name the settings hold after Boot.
TEST_F(DatabaseBench, NoGuideFileShowsNothing) {
    WriteGuide(GuideSource(1), "G1.GDE");
    Boot();
    EXPECT_FALSE(Popup({}));
    std::vector<uint8_t> before = ScreenBytes();
    EXPECT_TRUE(OpenList());
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "TEST.NG");
}

TEST_F(DatabaseBench, TheListHoldsTwentyFiles) {
    BootWithGuides(23);
    EXPECT_FALSE(OpenList({End}));
    // In name order G1, G10-G19, G2, G20-G23, G3 ...: the twentieth is G6, and End shows the 14th to the 20th.
    EXPECT_EQ(ListRow(1).substr(0, 11), "  Guide 21 ");
    // G7, G8 and G9 come after the twentieth name and are left out.
    EXPECT_EQ(ListRow(7).substr(0, 10), "  Guide 6 ");
    EXPECT_EQ(Attr(ListColumn, FirstListRow + 6), ViewerColours.normalAttr);
}

TEST_F(DatabaseBench, CollectingEndsWhenTheHeapIsFull) {
    BootWithGuides(8);
    // Room for two list lines and not for a third (nor for the screen under the box).
    while (LargestFreeBlock() >= 3 * 66) ASSERT_NE(Allocate(uint16_t(LargestFreeBlock() - 2 * 66 - 8)), nullptr);
    // The loop fills the heap until no block can take three lines of 66 bytes, 198 in all. A
    // largest block of 1000 gives up 1000 - 132 - 8 = 860 bytes, which leaves about 140: enough
    // for two lines, 132, but not for three.
    ASSERT_GE(LargestFreeBlock(), 2 * 66);
    // The box opens with the lines collected so far, and End stops on the second.
    EXPECT_FALSE(OpenList({End}));
    ExpectList({1, 2, 0, 0, 0, 0, 0}, 2);
}
