// Console output inside a window (wrap, scroll, CR, LF, BEL, BS), the window and its cursor, keys, delay and sound.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "platform/machine.h"
#include "runtime/console.h"
#include "video/video.h"

namespace {
using namespace SimulatedPc;

// Fills the screen with '.' in attribute 1Eh, except the cell under the cursor, which gets attribute 4Fh.
void FillScreen(uint8_t cursorColumn, uint8_t cursorRow) {
    // The word is stored low byte first, so the character 2Eh lands on the even offset and the
    // attribute 1Eh on the odd one after it.
    for (unsigned cell = 0; cell < 80u * 25; ++cell) PokeWord(ColourTextSegment, uint16_t(cell * 2), 0x1E2E);
    // The + 1 picks the attribute byte and leaves the '.' alone. For cursor column 10, row 5 (both
    // from 0) the offset is (5 * 80 + 10) * 2 + 1 = 821.
    PokeByte(ColourTextSegment, uint16_t((cursorRow * 80 + cursorColumn) * 2 + 1), 0x4F);
}

struct ConsoleTest : ::testing::Test {
    void SetUp() override { StartAt(0, 0); }
    // The order matters: Reset gives the machine its cursor, FillScreen then marks the cell under
    // it, and InitConsole comes last because the console takes its text attribute from that cell.
    // Tests that need another start position call this again.
    void StartAt(uint8_t column, uint8_t row) {
        Config config;
        config.cursorColumn = column;
        config.cursorRow = row;
        Reset(config);
        FillScreen(column, row);
        InitVideo();
        InitConsole();
    }
};

struct OutputCase {
    const char* name;
    uint8_t left, top, right, bottom;  // console window, 1-based
    const char* text;
    // A space stands for a cell that scrolling cleared, as opposed to a '.' left from FillScreen.
    std::vector<std::string> rows;  // the window's rows afterwards, '.' where nothing was written
    uint8_t x, y;                   // cursor afterwards, relative to the window
};

TEST_F(ConsoleTest, OutputStaysInsideTheWindow) {
    // The first windows are 5 cells wide, columns 3 to 7. In the last case "abc" leaves the cursor
    // in column 4, the first line feed moves it to row 2 and the second scrolls, so 'd' lands in
    // column 4 of a blank row and the cursor ends at 5, 2. In the case before it, 'j' fills the
    // last cell and the scroll follows at once, without waiting for another character.
    const OutputCase cases[] = {
        {"plain", 3, 2, 7, 4, "abc", {"abc..", ".....", "....."}, 4, 1},
        {"wraps at the right edge", 3, 2, 7, 4, "abcdefg", {"abcde", "fg...", "....."}, 3, 2},
        {"carriage return", 3, 2, 7, 4, "abc\rX", {"Xbc..", ".....", "....."}, 2, 1},
        {"line feed keeps the column", 3, 2, 7, 4, "ab\ncd", {"ab...", "..cd.", "....."}, 5, 2},
        {"bell and backspace do nothing", 3, 2, 7, 4, "a\a\bb", {"ab...", ".....", "....."}, 3, 1},
        {"scrolls at the bottom", 3, 2, 7, 4, "1\r\n2\r\n3\r\n4", {"2....", "3....", "4    "}, 2, 3},
        {"filling the last cell scrolls", 3, 2, 7, 3, "abcdefghij", {"fghij", "     "}, 1, 2},
        {"line feed on the bottom row scrolls", 3, 2, 7, 3, "abc\n\nd", {".....", "   d "}, 5, 2},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so each needs a fresh screen and cursor of its own.
        SetUp();
        SetConsoleWindow(c.left, c.top, c.right, c.bottom);
        WriteString(c.text);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // ScreenRow counts rows from 1 but substr counts from 0: columns 3 to 7 become
            // substr(2, 5).
            EXPECT_EQ(ScreenRow(uint8_t(c.top + i)).substr(c.left - 1, c.right - c.left + 1), c.rows[i])
                << "window row " << i + 1;
        }
        EXPECT_EQ(ConsoleWhereX(), c.x);
        EXPECT_EQ(ConsoleWhereY(), c.y);
        // Nothing outside the window changes.
        EXPECT_EQ(ScreenRow(1), std::string(80, '.'));
        EXPECT_EQ(ScreenRow(uint8_t(c.top)).substr(0, c.left - 1), std::string(c.left - 1, '.'));
        // Index c.right counted from 0 is the first column to the right of the window.
        EXPECT_EQ(ScreenRow(uint8_t(c.top)).substr(c.right), std::string(80 - c.right, '.'));
        // The row below the window shows whether a scroll reached too far down.
        EXPECT_EQ(ScreenRow(uint8_t(c.bottom + 1)), std::string(80, '.'));
    }
}

TEST_F(ConsoleTest, CursorOutsideTheWindowIsBroughtInsideBeforeWriting) {
    // Columns and rows count from 0 here, so the window covers columns 2 to 6 and rows 1 to 3. A
    // row below the window becomes its bottom row (20 becomes 3), but a column past the right edge
    // goes to the left edge (70 becomes 2, not 6). A coordinate already inside stays, as column 4
    // does in the third case.
    const uint8_t cursors[][2] = {{70, 20}, {0, 0}, {4, 20}, {70, 2}};
    const uint8_t rows[] = {3, 1, 3, 2};  // where the text lands, 0-based
    const uint8_t columns[] = {2, 2, 4, 2};
    for (int i = 0; i < 4; ++i) {
        SetUp();
        SetConsoleWindow(3, 2, 7, 4);
        Registers r;
        ClearRegisters(r);
        // BIOS function 02h moves the cursor directly. ConsoleGotoXY cannot set up this state,
        // because it ignores positions outside the window.
        r.ah = 0x02;
        r.dl = cursors[i][0];
        r.dh = cursors[i][1];
        Interrupt(0x10, r);
        WriteString("ab");
        // Comparing all 25 rows also catches text written in a second, wrong place.
        for (uint8_t row = 1; row <= 25; ++row) {
            std::string expected(80, '.');
            if (row == rows[i] + 1) expected.replace(columns[i], 2, "ab");
            EXPECT_EQ(ScreenRow(row), expected) << "case " << i << " row " << int(row);
        }
    }
}

TEST_F(ConsoleTest, TextTakesTheAttributeFoundUnderTheCursorAtStart) {
    StartAt(10, 5);
    WriteString("hi");
    EXPECT_EQ(ScreenRow(6).substr(10, 2), "hi");
    // ScreenAttribute counts from 1, so column 11, row 6 is the start cell 10, 5. Column 12 held
    // 1Eh before, which shows that the attribute is carried along with the text; column 13 was not
    // written and keeps 1Eh.
    EXPECT_EQ(ScreenAttribute(11, 6), 0x4F);
    EXPECT_EQ(ScreenAttribute(12, 6), 0x4F);
    EXPECT_EQ(ScreenAttribute(13, 6), 0x1E);
}

TEST_F(ConsoleTest, ScrollingClearsTheBottomRowInTheTextAttribute) {
    SetConsoleWindow(1, 1, 80, 2);
    WriteLine("one");
    // Ending this line on the bottom row scrolls the window: "two" moves up over "one" together
    // with the '.' behind it, and row 2 is cleared.
    WriteLine("two");
    EXPECT_EQ(ScreenRow(1).substr(0, 4), "two.");
    EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
    EXPECT_EQ(ScreenAttribute(80, 2), 0x4F);
    EXPECT_EQ(ScreenAttribute(1, 3), 0x1E);
}

TEST_F(ConsoleTest, WholeScreenWindowAtStartAndCursorWhereItWas) {
    StartAt(9, 4);
    ConsoleCorners corners = GetConsoleWindow();
    EXPECT_EQ(corners.Min, 0x0000);
    // A corner packs the row in the high byte and the column in the low byte, both from 0: 184Fh
    // is row 24, column 79.
    EXPECT_EQ(corners.Max, 0x184F);
    EXPECT_EQ(ConsoleWhereX(), 10);
    EXPECT_EQ(ConsoleWhereY(), 5);
}

TEST_F(ConsoleTest, InvalidWindowsChangeNothing) {
    // Each entry breaks one rule: left 0, top 0, left past right, top past bottom, right past 80,
    // bottom past 25.
    const uint8_t invalid[][4] = {{0, 1, 10, 10},  {1, 0, 10, 10}, {11, 1, 10, 10},
                                  {1, 11, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}};
    SetConsoleWindow(5, 5, 20, 10);
    ConsoleGotoXY(3, 2);
    for (const auto& w : invalid) {
        SetConsoleWindow(w[0], w[1], w[2], w[3]);
        EXPECT_EQ(GetConsoleWindow().Min, 0x0404);
        EXPECT_EQ(GetConsoleWindow().Max, 0x0913);
        // Column 3 of a window starting at column 5 is 5 - 1 + 3 - 1 = 6 counted from 0. A
        // rejected window must not move the cursor to a corner either.
        EXPECT_EQ(CursorColumn(), 6);
        EXPECT_EQ(CursorRow(), 5);
    }
}

TEST_F(ConsoleTest, SettingTheWindowPutsTheCursorOnItsTopLeftCell) {
    SetConsoleWindow(5, 3, 80, 25);
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(ConsoleWhereX(), 1);
    EXPECT_EQ(ConsoleWhereY(), 1);
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
    SetConsoleWindow(11, 6, 20, 10);
    // The window is 10 columns by 5 rows, so 10, 5 is the last cell accepted and 11, 5 and 10, 6
    // are each one step too far.
    const uint8_t positions[][2] = {{1, 1}, {10, 5}, {11, 5}, {10, 6}, {0, 3}, {3, 0}, {4, 2}};
    const bool moves[] = {true, true, false, false, false, false, true};
    for (int i = 0; i < 7; ++i) {
        // Starting from 1, 1 makes an ignored move visible: the cursor is still there afterwards.
        ConsoleGotoXY(1, 1);
        ConsoleGotoXY(positions[i][0], positions[i][1]);
        uint8_t x = moves[i] ? positions[i][0] : 1;
        uint8_t y = moves[i] ? positions[i][1] : 1;
        EXPECT_EQ(ConsoleWhereX(), x) << i;
        EXPECT_EQ(ConsoleWhereY(), y) << i;
        EXPECT_EQ(CursorColumn(), 10 + x - 1) << i;
    }
}

TEST_F(ConsoleTest, PutWindowBackKeepsTheCursor) {
    SetConsoleWindow(1, 1, 40, 10);
    ConsoleGotoXY(7, 7);
    ConsoleCorners saved = GetConsoleWindow();
    SetConsoleWindow(20, 5, 30, 8);
    // Only the corners come back. The cursor stays at 19, 4, where the second SetConsoleWindow put
    // it, and does not return to the 7, 7 set before saving.
    PutConsoleWindow(saved);
    EXPECT_EQ(GetConsoleWindow().Max, saved.Max);
    EXPECT_EQ(CursorColumn(), 19);
    EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ConsoleTest, ExtendedKeysComeAsZeroThenTheScanCode) {
    QueueKey(KeyFor('a'));
    QueueKey(KeyUp);
    // The low byte of a key word is the character, the high byte the scan code. E0h with a scan
    // code counts as an extended key and is read as 0, 48h; E0h with scan code 0 is an ordinary
    // character.
    QueueKey(0x48E0);  // grey Up of an enhanced keyboard
    QueueKey(0x00E0);  // character E0h typed on the keypad
    QueueKey(KeyEnter);
    const int expected[] = {'a', 0, 0x48, 0, 0x48, 0xE0, '\r'};
    for (int key : expected) {
        // KeyPressed must also answer true between the zero and the scan code, while half of an
        // extended key is still to be read.
        EXPECT_TRUE(KeyPressed());
        EXPECT_EQ(uint8_t(ReadKey()), key);
    }
    EXPECT_FALSE(KeyPressed());
    // With the script used up, ReadKey throws instead of waiting for a key that cannot come.
    EXPECT_THROW(ReadKey(), KeyScriptEnded);
}

TEST_F(ConsoleTest, DelayFollowsTheTimerTick) {
    Delay(1);
    const uint16_t delays[] = {0, 55, 550, 1100};
    for (uint16_t ms : delays) {
        uint32_t before = Ticks();
        Delay(ms);
        // A timer tick lasts about 55 ms, so 550 ms should take 10 ticks. The tolerance of one
        // tick allows for a delay that begins or ends in the middle of one.
        double expected = ms / 55.0;
        EXPECT_NEAR(double(Ticks() - before), expected, 1.0) << ms << " ms";
    }
}

TEST_F(ConsoleTest, SoundSetsTheToneAndNoSoundStopsIt) {
    Sound(1000);
    Sound(440);
    NoSound();
    Sound(0);
    // Four calls leave three entries: NoSound and Sound(0) together account for a single entry of
    // 0 Hz.
    ASSERT_EQ(SpeakerLog().size(), 3u);
    EXPECT_EQ(SpeakerLog()[0].hertz, 1000);
    EXPECT_EQ(SpeakerLog()[1].hertz, 440);
    EXPECT_EQ(SpeakerLog()[2].hertz, 0);
}

}  // namespace
