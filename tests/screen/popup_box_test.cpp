// Popup boxes: geometry, the window rectangle inside them, saving and restoring what they cover, nesting.
#include <gtest/gtest.h>
#include "screen/popup_box.h"
#include "tests/screen/screen_fixture.h"

using namespace screen_test;

namespace {

// Drives PopupBox on the simulated screen and checks three things together: the cells drawn, the
// bounds of the shared ScreenWindow and the free heap. A test sets up the box with Init and
// SetSize, calls Show, and takes it down with Hide or Done. SetUp fills the screen with a pattern
// first, so a wrongly restored cell shows up as a difference.
class Popup : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        FillPattern();
    }
    static void ExpectBounds(uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
        EXPECT_EQ(ScreenWindow.Left, l);
        EXPECT_EQ(ScreenWindow.Top, t);
        EXPECT_EQ(ScreenWindow.Right, r);
        EXPECT_EQ(ScreenWindow.Bottom, b);
        // The console keeps the same window 0-based, with the row in the high byte and the column
        // in the low byte. Bounds 12, 4, 44, 4 give Min 0x030B and Max 0x032B.
        ConsoleCorners c = GetConsoleWindow();
        EXPECT_EQ(c.Min, uint16_t((t - 1) << 8 | (l - 1)));
        EXPECT_EQ(c.Max, uint16_t((b - 1) << 8 | (r - 1)));
    }
};

}  // namespace

TEST_F(Popup, ShowsItsFrameTitleAndInteriorAndMakesTheInteriorTheWindow) {
    PopupBox box;
    box.Init();
    EXPECT_FALSE(box.Shown);
    EXPECT_EQ(box.Style, SingleFrame);
    EXPECT_EQ(box.BoxAttr, 0x3F);
    // SetSize takes rows before columns and counts the interior alone. The frame adds a cell on
    // each side, so 33 columns shown at 11 end at 11 + 33 + 1 = 45.
    box.SetSize(1, 33, SingleFrame);
    box.SetTitle(T("Search"));
    box.Show(11, 3);
    EXPECT_TRUE(box.Shown);
    EXPECT_EQ(box.BoxLeft, 11);
    EXPECT_EQ(box.BoxTop, 3);
    EXPECT_EQ(box.BoxRight, 45);
    EXPECT_EQ(box.BoxBottom, 5);
    ExpectBounds(12, 4, 44, 4);
    // The simulated cursor is 0-based: 11 and 3 are column 12, row 4, the first interior cell.
    EXPECT_EQ(SimulatedPc::CursorColumn(), 11);
    EXPECT_EQ(SimulatedPc::CursorRow(), 3);
    EXPECT_EQ(Chars(3, 11, 45), "\xDA\xC4[Search]" + std::string(24, '\xC4') + "\xBF");
    EXPECT_EQ(Chars(4, 11, 45), "\xB3" + std::string(33, ' ') + "\xB3");
    EXPECT_EQ(Chars(5, 11, 45), "\xC0" + std::string(33, '\xC4') + "\xD9");
    for (uint8_t row = 3; row <= 5; ++row) EXPECT_EQ(Attrs(row, 11, 45), std::string(35, '\x3F'));
    // Writes go to the interior and are clipped there.
    ScreenWindow.WriteStr(1, 1, 0x1E, T(std::string(50, 'x')));
    EXPECT_EQ(Chars(4, 12, 44), std::string(33, 'x'));
    EXPECT_EQ(Chars(4, 45, 45), "\xB3");
    ScreenWindow.WriteStr(1, 2, 0x1E, T("below"));
    EXPECT_EQ(Chars(5, 12, 16), std::string(5, '\xC4'));
    box.Done();
}

TEST_F(Popup, HidingPutsBackTheScreenAndTheWindowAndTheBlockIsFreedByDone) {
    ScreenWindow.SetBounds(2, 2, 79, 24);
    ScreenWindow.GotoXY(5, 6);
    std::string before = Cells();
    uint16_t freeBefore = FreeHeapBytes();
    PopupBox box;
    box.Init();
    box.SetSize(4, 20, DoubleFrame);
    box.SetBoxAttr(0x1F);
    box.Show(30, 8);
    // The saved block covers the frame as well: 4 + 2 rows by 20 + 2 columns at two bytes a cell,
    // plus 6 bytes of header, makes 270.
    EXPECT_EQ(freeBefore - FreeHeapBytes(), HeapCost(6 * 22 * 2 + 6));
    EXPECT_NE(Cells(), before);
    uint8_t cursorColumn = SimulatedPc::CursorColumn(), cursorRow = SimulatedPc::CursorRow();
    box.Hide();
    EXPECT_EQ(Cells(), before);
    ExpectBounds(2, 2, 79, 24);
    // The cursor is not moved by hiding.
    EXPECT_EQ(SimulatedPc::CursorColumn(), cursorColumn);
    EXPECT_EQ(SimulatedPc::CursorRow(), cursorRow);
    // Hiding again changes nothing, even after the screen moved on.
    PutString(VideoState.Screen, 80, 31, 9, 0x07, T("later"));
    std::string later = Cells();
    // The text at column 31, row 9 lies inside the old box, so a second restore would wipe it.
    box.Hide();
    EXPECT_EQ(Cells(), later);
    box.Done();
    EXPECT_EQ(box.Saved, nullptr);
    EXPECT_EQ(FreeHeapBytes(), freeBefore);
}

TEST_F(Popup, ARedrawElsewhereKeepsTheAreaSavedAtTheFirstPlace) {
    std::vector<std::string> before = SimulatedPc::ScreenText();
    PopupBox box;
    box.Init();
    box.SetSize(2, 10, SingleFrame);
    box.Show(5, 5);
    uint16_t freeAfterFirst = FreeHeapBytes();
    box.Show(5, 6);
    EXPECT_EQ(FreeHeapBytes(), freeAfterFirst);
    EXPECT_EQ(box.BoxTop, 6);
    box.Done();
    // Rows 5 to 8 came back from the first save; row 9, covered only by the second place, did not.
    for (uint8_t row = 1; row <= 8; ++row) EXPECT_EQ(SimulatedPc::ScreenRow(row), before[row - 1]) << int(row);
    EXPECT_EQ(Chars(9, 5, 16), "\xC0" + std::string(10, '\xC4') + "\xD9");
}

// The inner box saves cells that belong to the outer one, and the outer interior as the window to
// return to. Closing the outer box first would let the inner one bring back cells of a box already
// gone.
TEST_F(Popup, NestedBoxesCloseInReverseOrder) {
    std::string before = Cells();
    PopupBox outer, inner;
    outer.Init();
    outer.SetSize(10, 40, DoubleFrame);
    outer.Show(10, 5);
    std::string withOuter = Cells();
    inner.Init();
    inner.SetSize(3, 10, SingleFrame);
    inner.SetTitle(T("Inner"));
    inner.Show(20, 8);
    ExpectBounds(21, 9, 30, 11);
    inner.Done();
    ExpectBounds(11, 6, 50, 15);
    EXPECT_EQ(Cells(), withOuter);
    outer.Done();
    ExpectBounds(1, 1, 80, 25);
    EXPECT_EQ(Cells(), before);
}

TEST_F(Popup, WithoutHeapTheBoxIsDrawnButCannotRestore) {
    HeapSqueeze squeeze(0);
    PopupBox box;
    box.Init();
    box.SetSize(2, 10, SingleFrame);
    box.Show(5, 5);
    EXPECT_EQ(box.Saved, nullptr);
    EXPECT_EQ(Chars(5, 5, 5), "\xDA");
    // With no saved block Done leaves the frame on the screen, yet the window still returns to the
    // full 80x25.
    box.Done();
    EXPECT_EQ(Chars(5, 5, 5), "\xDA");
    ExpectBounds(1, 1, 80, 25);
}

TEST_F(Popup, StyleZeroClearsTheWholeRectangleAsInterior) {
    PopupBox box;
    box.Init();
    box.SetSize(2, 10, 0);
    box.SetTitle(T("unseen"));
    box.Show(5, 5);
    // Without a frame the size stays 2 + 2 by 10 + 2, so the window takes all of rows 5 to 8 and
    // columns 5 to 16, and the title is not drawn.
    ExpectBounds(5, 5, 16, 8);
    for (uint8_t row = 5; row <= 8; ++row) EXPECT_EQ(Chars(row, 5, 16), std::string(12, ' '));
    box.Done();
}
