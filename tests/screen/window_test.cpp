// The output window: clipping and placement, centring, attribute runs, frames, titles, read-back, console window.
#include <gtest/gtest.h>
#include "tests/screen/screen_fixture.h"

using namespace screen_test;

namespace {

// Each test starts from a screen filled with a known pattern, so a stray write outside the
// expected cells shows up in the count of changed cells.
class Window : public ScreenTest {
protected:
    // The snapshot must be taken after the pattern is written, or every patterned cell could count
    // as a change. Tests with a table of cases call this again for each case, which wipes the
    // previous case's output and renews the snapshot.
    void SetUp() override {
        ScreenTest::SetUp();
        FillPattern();
        before = Cells();
    }
    // Cells that differ from the pattern, as "column,row" of the first and last changed cell and their count.
    int Changed() {
        std::string now = Cells();
        int n = 0;
        // A cell is two bytes, the character and then its attribute. Comparing them as a pair
        // counts a cell once even if both bytes changed, and a write that leaves the same pair is
        // not counted.
        for (size_t i = 0; i < now.size(); i += 2)
            if (now.compare(i, 2, before, i, 2) != 0) ++n;
        return n;
    }
    std::string before;
};

}  // namespace

// The rectangle is 11 columns by 4 rows, and positions in it start at 1. Text at x 1 therefore
// begins in screen column 10 and 11 of its 16 characters fit; x 11 is column 20, the last one, and
// x 12 or y 5 lies outside, so nothing is written.
TEST_F(Window, WritesAreRelativeAndClippedAtTheRightAndBottom) {
    struct Case {
        uint8_t x, y;
        const char* text;
        int cells;            // cells written
        uint8_t column, row;  // screen position of the first one
    } cases[] = {
        {1, 1, "ABCDEFGHIJKLMNOP", 11, 10, 5},
        {1, 4, "ABCDEFGHIJKLMNOP", 11, 10, 8},
        {1, 5, "ABCDEFGHIJKLMNOP", 0, 0, 0},
        {11, 2, "xyz", 1, 20, 6},
        {12, 2, "xyz", 0, 0, 0},
        {200, 2, "xyz", 0, 0, 0},
        {3, 3, "ab", 2, 12, 7},
        {3, 3, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.x) << "," << int(c.y) << " " << c.text);
        SetUp();
        ScreenWindow.SetBounds(10, 5, 20, 8);
        ScreenWindow.WriteStr(c.x, c.y, 0x5A, T(c.text));
        EXPECT_EQ(Changed(), c.cells);
        // With no cells there is no last column to read up to: column 0 plus 0 minus 1 would wrap
        // to 255.
        if (c.cells == 0) continue;
        // Clipping drops the end of the text, so the cells hold its first characters.
        EXPECT_EQ(Chars(c.row, c.column, uint8_t(c.column + c.cells - 1)), std::string(c.text, c.cells));
        EXPECT_EQ(Attrs(c.row, c.column, uint8_t(c.column + c.cells - 1)), std::string(c.cells, '\x5A'));
    }
}

TEST_F(Window, WriteCharsClipsAlikeAndKeepsAttributes) {
    ScreenWindow.SetBounds(10, 5, 20, 8);
    std::string attrs = Attrs(6, 10, 20);
    // Position 2 is screen column 11, which leaves ten columns up to 20, so the digits fit and the
    // letters are cut off.
    ScreenWindow.WriteChars(2, 2, T("0123456789ABCDEF"));
    EXPECT_EQ(Chars(6, 11, 20), "0123456789");
    EXPECT_EQ(Attrs(6, 10, 20), attrs);
    EXPECT_EQ(Changed(), 10);
}

TEST_F(Window, AbsoluteWritesUseScreenCoordinatesAndRunOnButStopAtEighty) {
    ScreenWindow.SetBounds(10, 5, 20, 8);
    ScreenWindow.Absolute = true;
    // The text is cut to 80 characters, not to the rectangle or the row: 11 fill columns 70 to 80
    // of row 2 and the other 69 go on from column 1 of row 3.
    ScreenWindow.WriteStr(70, 2, 0x1E, T(std::string(100, '*')));
    EXPECT_EQ(Chars(2, 70, 80), std::string(11, '*'));
    EXPECT_EQ(Chars(3, 1, 69), std::string(69, '*'));
    EXPECT_EQ(Changed(), 80);
}

TEST_F(Window, RelativeWritesAreCutToEightyCells) {
    ScreenWindow.SetBounds(1, 1, 80, 25);
    ScreenWindow.WriteStr(1, 1, 0x1E, T(std::string(200, '*')));
    EXPECT_EQ(Changed(), 80);
}

// The start within the window is half of the free width, rounded down, with 1 as the least. In
// columns 21 to 60, ten characters leave 30 free, so they start at position 15, which is screen
// column 21 + 15 - 1 = 35. Nine characters leave 31 free and start at 15 as well. Absolute text is
// centred on the 80 columns of the screen instead of on the rectangle.
TEST_F(Window, CentringTruncatesWithoutAddingOne) {
    // The table keeps only a pointer to this text, so the string has to outlive it.
    static const std::string tooLong(85, 'w');
    struct Case {
        bool absolute;
        uint8_t left, right;
        const char* text;
        uint8_t column;  // screen column of the first character
    } cases[] = {
        {true, 10, 20, "0123456789", 35},
        {false, 21, 60, "0123456789", 35},
        {false, 21, 60, "012345678", 35},
        {false, 1, 80, "", 0},
        // As wide as the rectangle: starts in its first column.
        {false, 11, 20, "0123456789", 11},
        {true, 1, 80, tooLong.c_str(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        ScreenWindow.SetBounds(c.left, 3, c.right, 10);
        ScreenWindow.Absolute = c.absolute;
        ScreenWindow.WriteCentred(2, 0x2F, T(c.text));
        std::string text = std::string(c.text).substr(0, 80);
        // Row 2 of a window whose top is row 3 is screen row 4; absolute text takes the row as
        // given.
        uint8_t row = c.absolute ? 2 : 4;
        EXPECT_EQ(Changed(), int(text.size()));
        if (!text.empty()) {
            EXPECT_EQ(Chars(row, c.column, uint8_t(c.column + text.size() - 1)), text);
        }
    }
}

TEST_F(Window, AttributeRunsAreClippedAtTheRectangle) {
    struct Case {
        bool absolute;
        uint8_t x, y;
        uint16_t count;
        // A row of 0 marks a run that colours nothing, because it starts outside the rectangle or
        // has no length.
        uint8_t row, first, last;  // expected coloured cells
    } cases[] = {
        {false, 5, 1, 100, 5, 14, 20}, {false, 1, 4, 3, 8, 10, 12}, {false, 11, 1, 9, 5, 20, 20},
        {false, 12, 1, 5, 0, 0, 0},    {false, 1, 5, 5, 0, 0, 0},   {false, 1, 1, 0, 0, 0, 0},
        {true, 78, 1, 5, 1, 78, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.x) << "," << int(c.y) << " x" << c.count);
        SetUp();
        ScreenWindow.SetBounds(10, 5, 20, 8);
        ScreenWindow.Absolute = c.absolute;
        ScreenWindow.SetAttr(c.x, c.y, 0x70, c.count);
        std::string now = Cells();
        // The even bytes are the characters, which an attribute run must not touch.
        for (size_t i = 0; i < now.size(); i += 2) EXPECT_EQ(now[i], before[i]);
        if (c.row == 0) {
            EXPECT_EQ(Changed(), 0);
            continue;
        }
        EXPECT_EQ(Attrs(c.row, c.first, c.last), std::string(c.last - c.first + 1, '\x70'));
        // Five cells from column 78 are 78, 79 and 80, and then the first two of row 2.
        int extra = c.absolute ? 2 : 0;  // an absolute run goes on into the next row
        EXPECT_EQ(Changed(), c.last - c.first + 1 + extra);
    }
}

TEST_F(Window, FramesUseTheCharactersOfEachStyle) {
    // The style number is the index, so entry 0 is only a filler. Each string holds the top left,
    // top right, bottom left and bottom right corners, then the top edge, the bottom edge, the
    // right side and the left side.
    const char* corners[9] = {"",
                              "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
                              "\xDA\xBF\xC0\xD9\xC4\xC4\xB3\xB3",
                              "\xC9\xBB\xC8\xBC\xCD\xCD\xBA\xBA",
                              "\xD5\xB8\xD4\xBE\xCD\xCD\xB3\xB3",
                              "\xD6\xB7\xD3\xBD\xC4\xC4\xBA\xBA",
                              "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0",
                              "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1",
                              "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2"};
    for (uint8_t style = 1; style <= 8; ++style) {
        SCOPED_TRACE(int(style));
        SetUp();
        const char* f = corners[style];
        ScreenWindow.DrawBox(5, 3, 12, 7, 0x1B, style, true);
        EXPECT_EQ(Chars(3, 5, 12), std::string(1, f[0]) + std::string(6, f[4]) + f[1]);
        for (uint8_t row = 4; row <= 6; ++row)
            EXPECT_EQ(Chars(row, 5, 12), std::string(1, f[7]) + std::string(6, ' ') + f[6]);
        EXPECT_EQ(Chars(7, 5, 12), std::string(1, f[2]) + std::string(6, f[5]) + f[3]);
        for (uint8_t row = 3; row <= 7; ++row) EXPECT_EQ(Attrs(row, 5, 12), std::string(8, '\x1B'));
        // The box is 8 columns by 5 rows, and as it is filled, its interior counts too.
        EXPECT_EQ(Changed(), 40);
    }
}

TEST_F(Window, UnfilledFramesLeaveTheInteriorAndAbsoluteIsPutBack) {
    ScreenWindow.SetBounds(10, 5, 20, 8);
    // The box covers the whole screen although the window is only 11 by 4, so its corners are
    // screen coordinates. The window must be relative again afterwards, or later writes would land
    // in the wrong place.
    ScreenWindow.DrawBox(1, 1, 80, 25, 0x1F, DoubleFrame, false);
    EXPECT_FALSE(ScreenWindow.Absolute);
    EXPECT_EQ(Chars(1, 1, 80), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(Chars(25, 1, 80), "\xC8" + std::string(78, '\xCD') + "\xBC");
    EXPECT_EQ(Chars(13, 1, 1) + Chars(13, 80, 80), "\xBA\xBA");
    // Two full rows and the two side cells of the 23 rows between them; any interior cell touched
    // would raise the count.
    EXPECT_EQ(Changed(), 80 * 2 + 23 * 2);
    ScreenWindow.DrawBox(1, 1, 80, 25, 0x1F, DoubleFrame, true);
    for (uint8_t row = 2; row <= 24; ++row) EXPECT_EQ(Chars(row, 2, 79), std::string(78, ' '));
    EXPECT_EQ(Attrs(12, 1, 80), std::string(80, '\x1F'));
}

// The title is cut to right - left - 4 characters, and the brackets come on top of that. Between
// columns 10 and 20 six characters remain, so "[abcdef]" takes columns 12 to 19. When nothing
// remains, as between 10 and 14, or the title is empty, the brackets are left out too.
TEST_F(Window, TitlesAreBracketedInTheFrameAttribute) {
    struct Case {
        uint8_t left, right;
        const char* title;
        const char* shown;  // from column left + 2
    } cases[] = {
        {10, 40, " Database ", "[ Database ]"},
        {10, 20, "abcdefghij", "[abcdef]"},
        {10, 15, "abc", "[a]"},
        {10, 14, "abc", ""},
        {10, 40, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        // The row's attributes are kept for comparison, since a title changes characters only.
        std::string attrs = Attrs(5, 1, 80);
        ScreenWindow.DrawTitle(c.left, 5, c.right, T(c.title));
        std::string shown = c.shown;
        EXPECT_EQ(Changed(), int(shown.size()));
        if (!shown.empty()) {
            EXPECT_EQ(Chars(5, uint8_t(c.left + 2), uint8_t(c.left + 1 + shown.size())), shown);
        }
        EXPECT_EQ(Attrs(5, 1, 80), attrs);
        EXPECT_FALSE(ScreenWindow.Absolute);
    }
}

TEST_F(Window, ReadingBackUsesScreenCoordinates) {
    ScreenWindow.SetBounds(10, 5, 20, 8);
    PutString(VideoState.Screen, 80, 1, 1, 0x07, T("Q"));
    PutString(VideoState.Screen, 80, 80, 25, 0x07, T("Z"));
    // Both cells lie outside the window's rectangle, which reading does not apply. A position off
    // the screen gives 0.
    EXPECT_EQ(ScreenWindow.ReadChar(1, 1), 'Q');
    EXPECT_EQ(ScreenWindow.ReadChar(80, 25), 'Z');
    for (auto [x, y] : {std::pair<int, int>{0, 1}, {1, 0}, {81, 1}, {1, 26}, {255, 255}})
        EXPECT_EQ(ScreenWindow.ReadChar(uint8_t(x), uint8_t(y)), 0) << x << "," << y;
    EXPECT_EQ(S(ScreenWindow.ReadRow(7)), SimulatedPc::ScreenRow(7));
}

TEST_F(Window, ReadRowTakesEveryColumnOfTheRow) {
    // Up to the widest row an 8-bit column count can give.
    for (uint8_t columns : {80, 132, 255}) {
        SCOPED_TRACE(int(columns));
        SetUp();
        VideoState.Columns = columns;
        std::string row;
        for (unsigned c = 0; c < columns; ++c) row += char('a' + c % 26);
        Text text = T(row);
        // Row 2 begins one whole row into the screen memory, 132 cells for 132 columns, so reading
        // with another width would give other text.
        PutString(VideoState.Screen, columns, 1, 2, 0x07, text);
        EXPECT_EQ(S(ScreenWindow.ReadRow(2)), row);
    }
}

TEST_F(Window, BoundsMoveTheConsoleWindowAndTheCursorIsRelativeToIt) {
    ScreenWindow.SetBounds(10, 5, 20, 8);
    ConsoleCorners corners = GetConsoleWindow();
    // A corner is packed with the row in the high byte and the column in the low byte, both
    // counted from 0: column 10, row 5 becomes 0409h, and column 20, row 8 becomes 0713h.
    EXPECT_EQ(corners.Min, 0x0409);
    EXPECT_EQ(corners.Max, 0x0713);
    // Setting the bounds also moves the cursor to the window's top left cell.
    EXPECT_EQ(SimulatedPc::CursorColumn(), 9);
    EXPECT_EQ(SimulatedPc::CursorRow(), 4);
    ScreenWindow.GotoXY(3, 2);
    EXPECT_EQ(SimulatedPc::CursorColumn(), 11);
    EXPECT_EQ(SimulatedPc::CursorRow(), 5);
    EXPECT_EQ(ScreenWindow.WhereX(), 3);
    EXPECT_EQ(ScreenWindow.WhereY(), 2);
    // Column 12 is outside a window 11 wide, so the call is ignored and the cursor stays where it
    // was.
    ScreenWindow.GotoXY(12, 1);
    EXPECT_EQ(ScreenWindow.WhereX(), 3);
    // An invalid rectangle leaves the console window but is stored in the window.
    ScreenWindow.SetBounds(30, 5, 20, 8);
    EXPECT_EQ(GetConsoleWindow().Min, 0x0409);
    EXPECT_EQ(ScreenWindow.Left, 30);
}

TEST_F(Window, InitTakesTheWholeScreen) {
    // No bounds are set here: the values come from starting the machine, and the bottom must
    // follow its 50 rows rather than a fixed 25.
    StartMachine([] {
        SimulatedPc::Config c;
        c.rows = 50;
        return c;
    }());
    EXPECT_EQ(ScreenWindow.Left, 1);
    EXPECT_EQ(ScreenWindow.Top, 1);
    EXPECT_EQ(ScreenWindow.Right, 80);
    EXPECT_EQ(ScreenWindow.Bottom, 50);
    EXPECT_EQ(ScreenWindow.Width, 80);
    EXPECT_EQ(ScreenWindow.Screen.Segment, 0xB800);
    EXPECT_FALSE(ScreenWindow.Absolute);
}
