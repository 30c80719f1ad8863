// The line editor: starting position, first-key replacement, cursor keys, deleting, insert and overwrite limits,
// horizontal scrolling of a field narrower than the text.
#include <gtest/gtest.h>
#include <vector>
#include "screen/line_editor.h"
#include "tests/screen/screen_fixture.h"

using namespace screen_test;
namespace pc = SimulatedPc;

namespace {

// Drives the line editor with scripted keys on the simulated PC and checks the text, exit key,
// screen cells and cursor it leaves behind. Edit loads the fixture's text, queues the whole
// script, puts the cursor at the field's start and calls EditLine. Enter or Esc in the script lets
// that call return; a script without them runs dry and throws, which leaves the screen as it was
// while the editor waited for a key. The capacity test calls EditLine directly, because it needs a
// smaller text than the fixture's.
const uint16_t KeyCtrlY = 0x1519;
const uint8_t FieldColumn = 5, FieldRow = 3, Attr = 0x1E;

CharacterSet Printable() {
    CharacterSet set;
    set.Clear();
    set.AddRange(32, 255);
    return set;
}

std::vector<uint16_t> Typed(const std::string& s) {
    std::vector<uint16_t> keys;
    for (char c : s) keys.push_back(pc::KeyFor(c));
    return keys;
}

// The text, exit key and ended flag stay in the fixture after Edit returns, and Edit sets all
// three up again, so one test may call it repeatedly.
class Editor : public ScreenTest {
protected:
    // Runs the editor on `initial` with the keys; a script that does not end the loop leaves it waiting (ended = false).
    void Edit(const std::string& initial, const std::vector<uint16_t>& keys, uint8_t maxLength = 30, uint8_t width = 31,
              const CharacterSet& allowed = Printable()) {
        AssignText(text, initial.data(), unsigned(initial.size()));
        for (uint16_t k : keys) pc::QueueKey(k);
        ScreenWindow.GotoXY(FieldColumn, FieldRow);
        // Cleared so that the exit key of an earlier run cannot satisfy the check of a later one.
        exitKey = 0;
        ended = true;
        try {
            EditLine(text, maxLength, width, allowed, exitKey, Attr);
        } catch (const pc::KeyScriptEnded&) {
            ended = false;
        }
    }
    std::string Field(uint8_t width) { return Chars(FieldRow, FieldColumn, uint8_t(FieldColumn + width - 1)); }
    // The BIOS column counts from 0 and FieldColumn from 1, hence the added 1: a cursor at BIOS
    // column 4 gives 4 + 1 - 5 = 0.
    int CursorCell() { return pc::CursorColumn() + 1 - FieldColumn; }  // 0 = the field's first cell
    // Room for 80 characters keeps the capacity above the largest maximum used with Edit (60), so
    // the length limit under test is the one passed in.
    TextOf<80> text;
    char exitKey;
    bool ended;
};

// Lets a script be joined from typed text and cursor keys. A bare brace list cannot be an operand
// of +, so the cases spell out the vector type.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(Editor, KeysEditTheText) {
    // Exactly as long as Edit's default maximum of 30. Inserting into it must change nothing,
    // while overwriting 31 times from Home replaces all 30 characters and drops the last key.
    const std::string full(30, 'f');
    // The cursor starts after the text, and a printable first key replaces everything: "abc" then
    // x gives "x". Any earlier key ends that state, even a refused one: character 1 is outside the
    // allowed set, yet the d after it is appended and gives "abcd".
    struct Case {
        const char* name;
        std::string initial;
        std::vector<uint16_t> keys;
        std::string result;
        char exit;
    } cases[] = {
        {"enter keeps", "abc", {pc::KeyEnter}, "abc", 13},
        {"first key replaces", "abc", Typed("x") + std::vector<uint16_t>{pc::KeyEnter}, "x", 13},
        {"left then insert", "abc",
         std::vector<uint16_t>{pc::KeyLeft} + Typed("x") + std::vector<uint16_t>{pc::KeyEnter}, "abxc", 13},
        {"home then insert", "abc",
         std::vector<uint16_t>{pc::KeyHome} + Typed("xy") + std::vector<uint16_t>{pc::KeyEnter}, "xyabc", 13},
        {"refused key still ends first key", "abc", Typed("\x01") + Typed("d") + std::vector<uint16_t>{pc::KeyEnter},
         "abcd", 13},
        {"typing on", "", Typed("hello world") + std::vector<uint16_t>{pc::KeyEnter}, "hello world", 13},
        {"backspace", "abc", {pc::KeyBackspace, pc::KeyEnter}, "ab", 13},
        {"backspace at start", "abc", {pc::KeyHome, pc::KeyBackspace, pc::KeyEnter}, "abc", 13},
        {"del at start", "abc", {pc::KeyHome, pc::KeyDel, pc::KeyEnter}, "bc", 13},
        {"del at end", "abc", {pc::KeyDel, pc::KeyEnter}, "abc", 13},
        {"del in the middle", "abcd", {pc::KeyLeft, pc::KeyLeft, pc::KeyDel, pc::KeyEnter}, "abd", 13},
        {"ctrl-y at start", "abc", {pc::KeyHome, KeyCtrlY, pc::KeyEnter}, "", 13},
        {"ctrl-y in the middle", "abcd", {pc::KeyLeft, pc::KeyLeft, KeyCtrlY, pc::KeyEnter}, "ab", 13},
        {"right stops at the end", "ab",
         std::vector<uint16_t>{pc::KeyRight, pc::KeyRight} + Typed("c") + std::vector<uint16_t>{pc::KeyEnter}, "abc",
         13},
        {"left stops at the start", "ab",
         std::vector<uint16_t>{pc::KeyHome, pc::KeyLeft} + Typed("c") + std::vector<uint16_t>{pc::KeyEnter}, "cab", 13},
        {"end after home", "ab",
         std::vector<uint16_t>{pc::KeyHome, pc::KeyEnd} + Typed("c") + std::vector<uint16_t>{pc::KeyEnter}, "abc", 13},
        {"other extended keys", "ab", {pc::KeyUp, pc::KeyF1, pc::KeyEnter}, "ab", 13},
        {"overwrite", "abc",
         std::vector<uint16_t>{pc::KeyHome, pc::KeyIns} + Typed("XY") + std::vector<uint16_t>{pc::KeyEnter}, "XYc", 13},
        {"overwrite appends", "abc",
         std::vector<uint16_t>{pc::KeyLeft, pc::KeyIns} + Typed("XYZ") + std::vector<uint16_t>{pc::KeyEnter}, "abXYZ",
         13},
        {"insert again", "abc",
         std::vector<uint16_t>{pc::KeyHome, pc::KeyIns, pc::KeyIns} + Typed("X") + std::vector<uint16_t>{pc::KeyEnter},
         "Xabc", 13},
        {"full text ignores inserts", full,
         std::vector<uint16_t>{pc::KeyHome} + Typed("zz") + std::vector<uint16_t>{pc::KeyEnter}, full, 13},
        {"full text overwrites 1 to 30", full,
         std::vector<uint16_t>{pc::KeyHome, pc::KeyIns} + Typed(std::string(31, 'o')) +
             std::vector<uint16_t>{pc::KeyEnter},
         std::string(30, 'o'), 13},
        {"esc keeps the edits", "abc", {pc::KeyBackspace, pc::KeyEsc}, "ab", 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.initial, c.keys);
        EXPECT_TRUE(ended);
        EXPECT_EQ(S(text), c.result);
        EXPECT_EQ(exitKey, c.exit);
        // The editor must have read the script up to its last key; a leftover key would also run
        // into the next case.
        EXPECT_EQ(pc::QueuedKeys(), 0u);
    }
}

TEST_F(Editor, OnlyAllowedCharactersAreTaken) {
    CharacterSet digits;
    digits.Clear();
    digits.AddRange('0', '9');
    EXPECT_TRUE(digits.Contains('5'));
    EXPECT_FALSE(digits.Contains('a'));
    EXPECT_FALSE(digits.Contains(255));
    // The letters and the space are refused one by one without ending the edit, so 1, 2 and 3
    // remain.
    Edit("", Typed("a1b2 3") + std::vector<uint16_t>{pc::KeyEnter}, 30, 31, digits);
    EXPECT_EQ(S(text), "123");
    CharacterSet all;
    all.Clear();
    // The widest possible range: both end values must be members, and filling it must stop after
    // 255 although a byte cannot count further.
    all.AddRange(0, 255);
    EXPECT_TRUE(all.Contains(0) && all.Contains(255) && all.Contains(128));
}

TEST_F(Editor, TheMaximumLengthAlsoBoundsTheCaller) {
    // A text of smaller capacity never grows beyond it, whatever maximum the caller gives.
    TextOf<5> small;
    AssignText(small, "abc", 3);
    // The v replaces "abc", w to z fill the five places, and the digits find no room. Enter then
    // ends the edit.
    for (uint16_t k : Typed("vwxyz0123") + std::vector<uint16_t>{pc::KeyEnter}) pc::QueueKey(k);
    ScreenWindow.GotoXY(1, 1);
    char exit = 0;
    EditLine(small, 30, 31, Printable(), exit, Attr);
    EXPECT_EQ(S(small), "vwxyz");
}

TEST_F(Editor, StartsAfterTheLastCharacterInInsertModeAndPutsTheShapeBack) {
    // A patterned background makes a stray write beside the field visible; blanks would hide it.
    FillPattern();
    // The field covers columns 5 to 35, so this keeps columns 1 to 4 and 36 to 80 of its row.
    std::string outside = Chars(FieldRow, 1, FieldColumn - 1) + Chars(FieldRow, FieldColumn + 31, 80);
    // Differs from both shapes the editor sets, so putting it back can be told from leaving the
    // editor's own shape.
    SetCursorShape(0x0D0E);
    Edit("abc", {});
    EXPECT_FALSE(ended);
    EXPECT_EQ(Field(31), "abc" + std::string(28, ' '));
    EXPECT_EQ(Attrs(FieldRow, FieldColumn, FieldColumn + 30), std::string(31, Attr));
    EXPECT_EQ(Chars(FieldRow, 1, FieldColumn - 1) + Chars(FieldRow, FieldColumn + 31, 80), outside);
    EXPECT_EQ(CursorCell(), 3);
    EXPECT_EQ(pc::CursorRow(), FieldRow - 1);
    EXPECT_EQ(pc::CursorShape(), 0x0507);
    Edit("abc", {pc::KeyIns});
    EXPECT_EQ(pc::CursorShape(), 0x0607);
    // The two unfinished runs left the editor's shape in place, so a known shape is set again
    // before the run that ends with Esc.
    SetCursorShape(0x0D0E);
    Edit("abc", {pc::KeyEsc});
    EXPECT_EQ(pc::CursorShape(), 0x0D0E);
}

TEST_F(Editor, AFullTextFitsAWiderFieldWithTheCursorInTheLastCell) {
    Edit(std::string(30, 'q'), {});
    EXPECT_EQ(Field(31), std::string(30, 'q') + " ");
    EXPECT_EQ(CursorCell(), 30);
}

TEST_F(Editor, ALongTextScrollsOneCharacterAtATime) {
    // 40 letters, more than the ten cells of the field. Neighbouring letters differ, so a window
    // that is off by one shows other text.
    std::string alphabet;
    for (int i = 0; i < 40; ++i) alphabet += char('A' + i % 26);
    // The window moves just far enough to keep the cursor in cells 0 to 9. At the start the cursor
    // is at position 40, so the window begins at 31. From Home, ten Rights reach position 10 and
    // move the window to 1. After twelve Rights it begins at 3; nine Lefts only move the cursor to
    // cell 0, and a tenth scrolls back to 2.
    struct Case {
        std::vector<uint16_t> keys;
        size_t first;  // index of the text character in the field's first cell
        int cursor;    // cursor cell in the field
    } cases[] = {
        {{}, 31, 9},
        {{pc::KeyHome}, 0, 0},
        {std::vector<uint16_t>{pc::KeyHome} + std::vector<uint16_t>(9, pc::KeyRight), 0, 9},
        {std::vector<uint16_t>{pc::KeyHome} + std::vector<uint16_t>(10, pc::KeyRight), 1, 9},
        {std::vector<uint16_t>{pc::KeyHome} + std::vector<uint16_t>(12, pc::KeyRight), 3, 9},
        {std::vector<uint16_t>{pc::KeyHome} + std::vector<uint16_t>(12, pc::KeyRight) +
             std::vector<uint16_t>(9, pc::KeyLeft),
         3, 0},
        {std::vector<uint16_t>{pc::KeyHome} + std::vector<uint16_t>(12, pc::KeyRight) +
             std::vector<uint16_t>(10, pc::KeyLeft),
         2, 0},
        {std::vector<uint16_t>(9, pc::KeyLeft), 31, 0},
        {std::vector<uint16_t>(10, pc::KeyLeft), 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        Edit(alphabet, c.keys, 60, 10);
        // At the end of the text fewer than ten letters remain: from 31 there are nine, and the
        // last cell must be blank for the cursor.
        std::string shown = alphabet.substr(c.first, 10);
        EXPECT_EQ(Field(10), shown + std::string(10 - shown.size(), ' '));
        EXPECT_EQ(CursorCell(), c.cursor);
    }
}
