// The About box (F1) with and without a guide, and the notice of the Options item "Hot key".
#include "tests/viewer/viewer_fixture.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

// Four credits for five rows: the empty third must keep its row, the fourth, 64 characters long,
// must appear whole, and the fifth row has no credit at all.
const char* const CreditedGuide = R"(title Credited
credit First credit line
credit Second credit line
credit
credit Fourth credit line, and the longest one of them all, cut nowhere
short top
line the only line -> none
)";

const uint16_t F1 = SimulatedPc::KeyF1;

// Finds the boxes by their text instead of by fixed coordinates, then reads the rows around the
// place found.
class DialogsBench : public ViewerBench {
protected:
    // The row whose text holds `text`, with the column where it starts; 0 when no row does.
    uint8_t FindRow(const std::string& text, size_t& column) const {
        // Screen rows count from 1, which leaves 0 free to mean not found; `column` is an offset
        // from 0 for use with substr, and is npos when no row matches.
        for (uint8_t r = 1; r <= SimulatedPc::ScreenRows(); ++r) {
            column = Row(r).find(text);
            if (column != std::string::npos) return r;
        }
        return 0;
    }
    // The five credit rows of the About box: 72 cells: four blanks and up to 70 characters of the credit.
    std::vector<std::string> CreditRows() const {
        size_t column;
        // The first line of the key table is the anchor: its leading blanks make `column` the left
        // edge of the text, and the credits start seven rows below it.
        uint8_t keysRow = FindRow("      <esc>  Back one level        <->  Show Previous long entry", column);
        EXPECT_NE(keysRow, 0);
        std::vector<std::string> rows;
        for (uint8_t i = 0; i < 5; ++i) rows.push_back(Row(uint8_t(keysRow + 7 + i)).substr(column, 72));
        return rows;
    }
};

// The expected row as CreditRows cuts it: an empty credit gives 72 blanks.
std::string Credit(const std::string& text) {
    std::string row = "    " + text;
    row.resize(72, ' ');
    return row;
}

}  // namespace

TEST_F(DialogsBench, AboutListsTheKeysAndTheGuidesCredits) {
    WriteGuide(CreditedGuide);
    Boot();
    EXPECT_FALSE(Popup({F1}));
    size_t column;
    EXPECT_NE(FindRow(" About Tamsel's Lexivor ", column), 0);
    uint8_t keys = FindRow("      <esc>  Back one level        <->  Show Previous long entry", column);
    // The rows checked next are counted from this one, so the test cannot go on without it.
    ASSERT_NE(keys, 0);
    EXPECT_EQ(Row(uint8_t(keys + 1)).substr(column, 60),
              "      F9     Full/Half screen      <+>  Show Next long entry");
    EXPECT_NE(Row(uint8_t(keys + 2)).find("F10    Exit the guide"), std::string::npos);
    EXPECT_EQ(Row(uint8_t(keys + 3)).substr(column, 72), std::string(72, ' '));
    EXPECT_NE(Row(uint8_t(keys + 4)).find("The Lexivor incorporated in TAMSEL"), std::string::npos);
    EXPECT_EQ(CreditRows(),
              (std::vector<std::string>{Credit("First credit line"), Credit("Second credit line"), Credit(""),
                                        Credit("Fourth credit line, and the longest one of them all, cut nowhere"),
                                        Credit("")}));
    EXPECT_NE(FindRow("Ok", column), 0);
}

TEST_F(DialogsBench, WithoutAGuideTheCreditRowsAreBlank) {
    WriteGuide(CreditedGuide);
    Boot();
    // A guide read before must not lend its credits to a popup where no guide opens.
    EXPECT_TRUE(Popup({F1, Enter, Esc}));
    // No file of this name was written, so the next popup finds no guide to open.
    AssignText(ViewerSettings.guideFileName, "NONE.NG", 7);
    EXPECT_FALSE(Popup({F1}));
    ASSERT_TRUE(ViewerState.noDatabase);
    std::vector<std::string> blank(5, std::string(72, ' '));
    EXPECT_EQ(CreditRows(), blank);
}

TEST_F(DialogsBench, EnterOrEscClosesTheAboutBoxAndNothingElseChanges) {
    WriteGuide(CreditedGuide);
    for (uint16_t closing : {Enter, Esc, Enter}) {
        Boot();
        EXPECT_FALSE(Popup({}));
        // Taken before the box opens, so the comparison shows that the box restores what it
        // covered.
        std::vector<uint8_t> before = ScreenBytes();
        // Arrows inside the box only move between its buttons.
        SimulatedPc::QueueKey(Left);
        SimulatedPc::QueueKey(Right);
        SimulatedPc::QueueKey(closing);
        Press(F1);
        EXPECT_EQ(ScreenBytes(), before);
        // Esc would end the popup at the top level; here the box must use it up and leave the
        // viewer running.
        EXPECT_FALSE(ViewerState.endPopup);
        EXPECT_EQ(ViewerState.selectedLine, 1);
        EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
    }
}

TEST_F(DialogsBench, F1OpensTheAboutBoxFromAPullDownToo) {
    WriteGuide(CreditedGuide);
    Boot();
    EXPECT_FALSE(Popup({Right, Right, F1}));
    size_t column;
    EXPECT_NE(FindRow(" About Tamsel's Lexivor ", column), 0);
}

// The first half lets the keys run out to read the notice on the screen; the second closes it with
// Enter and compares the screen with the one before.
TEST_F(DialogsBench, HotKeyOnlyTellsThatItCannotBeChanged) {
    WriteGuide(CreditedGuide);
    Boot();
    EXPECT_FALSE(Popup({}));
    std::vector<uint8_t> before = ScreenBytes();
    Press(Right);
    Press(Right);
    // Four steps down from the first item of the Options menu reach the fifth.
    for (int i = 0; i < 4; ++i) Press(Down);
    ASSERT_EQ(ViewerState.currentItem, 5);
    // The notice waits for a key and none is queued, so the exception shows that it is open and
    // leaves it drawn.
    EXPECT_THROW(Press(Enter), SimulatedPc::KeyScriptEnded);
    size_t column;
    EXPECT_NE(FindRow(" Change Hotkey ", column), 0);
    uint8_t row = FindRow("Sorry, this option isn't available yet.", column);
    ASSERT_NE(row, 0);
    EXPECT_NE(Row(uint8_t(row + 1)).find("This is soon to come."), std::string::npos);
    EXPECT_NE(FindRow("Ok", column), 0);

    Boot();
    EXPECT_FALSE(Popup({}));
    // This Enter is for the notice: it waits in the queue while the presses below walk the menu,
    // and is read once the last of them has opened the box.
    SimulatedPc::QueueKey(Enter);
    Press(Right);
    Press(Right);
    for (int i = 0; i < 4; ++i) Press(Down);
    Press(Enter);
    // `before` comes from the first session, which started the same way, so it holds for this one
    // too; the pull-down must be gone along with the notice.
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
}
