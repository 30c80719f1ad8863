// Saving and restoring screen rectangles with heap accounting; the cursor stack and the cursor presets.
#include <gtest/gtest.h>
#include <vector>
#include "screen/screen_save.h"
#include "tests/screen/screen_fixture.h"

using SimulatedPc::Adapter;
using namespace screen_test;

// Checks that a screen rectangle survives being drawn over, that its heap block has the expected
// size and is given back, and that cursor shapes can be stacked and preset. The save tests follow
// one path: fill a pattern, save, draw a box over it, restore, compare cells. Restoring keeps the
// block, so each save also needs FreeRect, which clears the caller's pointer.
TEST_F(ScreenTest, SavingTheWholeScreenTakesItsSizeAndRestoresEveryCell) {
    FillPattern();
    std::string saved = Cells();
    uint16_t freeBefore = FreeHeapBytes();
    ScreenSave* save = SaveRect(1, 1, 80, 25);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->BlockSize, 4006);
    EXPECT_EQ(freeBefore - FreeHeapBytes(), HeapCost(4006));
    ScreenWindow.DrawBox(1, 1, 80, 25, 0x4F, DoubleFrame, true);
    ASSERT_NE(Cells(), saved);
    RestoreRect(save);
    EXPECT_EQ(Cells(), saved);
    // The block stays: it can be restored again.
    ScreenWindow.DrawBox(3, 3, 30, 10, 0x4F, SingleFrame, true);
    RestoreRect(save);
    EXPECT_EQ(Cells(), saved);
    FreeRect(save);
    EXPECT_EQ(save, nullptr);
    EXPECT_EQ(FreeHeapBytes(), freeBefore);
}

TEST_F(ScreenTest, SavedCellsAreKeptRowAfterRow) {
    FillPattern();
    ScreenSave* save = SaveRect(10, 5, 12, 6);
    ASSERT_NE(save, nullptr);
    // The left edge is stored counting from 0, so column 10 becomes 9, while the other three edges
    // stay 1-based.
    EXPECT_EQ(save->LeftEdge, 9);
    EXPECT_EQ(save->TopRow, 5);
    EXPECT_EQ(save->RightCol, 12);
    EXPECT_EQ(save->BottomRow, 6);
    // Three columns by two rows at two bytes a cell are 12 bytes, plus a 6-byte header.
    EXPECT_EQ(save->BlockSize, 18);
    const uint8_t* cells = reinterpret_cast<const uint8_t*>(save) + 6;
    std::string expected;
    for (uint8_t row : {5, 6})
        for (uint8_t col = 10; col <= 12; ++col) {
            expected += Chars(row, col, col);
            expected += char(SimulatedPc::ScreenAttribute(col, row));
        }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cells), 12), expected);
    std::string all = Cells();
    // One cell larger than the saved area on every side, so the frame lies outside it and only the
    // box's inside covers saved cells.
    ScreenWindow.DrawBox(9, 4, 13, 7, 0x70, DoubleFrame, true);
    RestoreRect(save);
    // Only the saved cells come back; the frame around them stays.
    EXPECT_EQ(Chars(5, 9, 9), "\xBA");
    EXPECT_EQ(Chars(5, 13, 13), "\xBA");
    std::string now = Cells();
    for (uint8_t row : {5, 6})
        for (uint8_t col = 10; col <= 12; ++col) {
            // Cells() holds two bytes per cell, row after row: row 5, column 10 starts at (4 * 80
            // + 9) * 2 = 658.
            size_t i = ((row - 1) * 80 + col - 1) * 2;
            EXPECT_EQ(now.substr(i, 2), all.substr(i, 2));
        }
    FreeRect(save);
}

TEST_F(ScreenTest, NoneIsAcceptedAndWhenTheHeapIsShortNothingIsSaved) {
    ScreenSave* none = nullptr;
    std::string cells = Cells();
    RestoreRect(none);
    FreeRect(none);
    EXPECT_EQ(Cells(), cells);

    // The largest free block just short of a whole 80x25 save (4006 bytes).
    HeapSqueeze squeeze(4004);
    // Makes sure the squeeze hit its target; otherwise the failure expected below would prove
    // nothing.
    ASSERT_EQ(LargestFreeBlock(), 4004);
    uint16_t freeBefore = FreeHeapBytes();
    EXPECT_EQ(SaveRect(1, 1, 80, 25), nullptr);
    EXPECT_EQ(FreeHeapBytes(), freeBefore);
    // One row less needs 80 * 24 * 2 + 6 = 3846 bytes, which fits into 4004.
    ScreenSave* smaller = SaveRect(1, 1, 80, 24);
    EXPECT_NE(smaller, nullptr);
    FreeRect(smaller);
}

TEST_F(ScreenTest, SaveOnACgaAndOnTheActivePageIsCellExact) {
    for (Adapter adapter : {Adapter::Cga, Adapter::VgaColour}) {
        SimulatedPc::Config config;
        config.adapter = adapter;
        config.page = 2;
        StartMachine(config);
        FillPattern();
        std::string saved = Cells();
        ScreenSave* save = SaveRect(1, 1, 80, 25);
        ASSERT_NE(save, nullptr);
        ScreenWindow.Init();
        ScreenWindow.DrawBox(1, 1, 80, 25, 0x4F, SolidFrame, true);
        RestoreRect(save);
        EXPECT_EQ(Cells(), saved);
        // Copying to and from the screen must not leave interrupts disabled.
        EXPECT_TRUE(SimulatedPc::InterruptsEnabled());
        FreeRect(save);
    }
}

TEST_F(ScreenTest, CursorStackPutsShapesBackInReverseOrder) {
    CursorStack stack;
    stack.Init();
    SetCursorShape(0x0101);
    // Popping an empty stack must leave the current shape alone.
    stack.Pop();
    EXPECT_EQ(SimulatedPc::CursorShape(), 0x0101);
    // Six shapes are pushed but the stack holds five, so 0x0606 is dropped and the first Pop gives
    // 0x0505.
    for (uint16_t shape = 1; shape <= 6; ++shape) {
        SetCursorShape(uint16_t(shape * 0x0101));
        stack.Push();
    }
    EXPECT_EQ(stack.Count, 5);
    // A shape that was never pushed, so the first Pop has to change something.
    SetCursorShape(0x2000);
    for (uint16_t shape = 5; shape >= 1; --shape) {
        stack.Pop();
        EXPECT_EQ(SimulatedPc::CursorShape(), shape * 0x0101);
    }
    SetCursorShape(0x0F0F);
    stack.Pop();
    EXPECT_EQ(SimulatedPc::CursorShape(), 0x0F0F);
    stack.Done();
}

TEST(CursorPresets, MonochromeScreensGetTheirOwnShapes) {
    struct Case {
        Adapter adapter;
        uint16_t normal, insert;
    } cases[] = {{Adapter::VgaColour, 0x0607, 0x0507},
                 {Adapter::Cga, 0x0607, 0x0507},
                 {Adapter::Mda, 0x0B0C, 0x090C},
                 {Adapter::VgaMono, 0x0B0C, 0x090C}};
    // The presets depend on the detected adapter, so the machine is started anew for each case.
    for (const Case& c : cases) {
        SimulatedPc::Config config;
        config.adapter = c.adapter;
        StartMachine(config);
        InsertCursor();
        EXPECT_EQ(SimulatedPc::CursorShape(), c.insert);
        NormalCursor();
        EXPECT_EQ(SimulatedPc::CursorShape(), c.normal);
        HiddenCursor();
        EXPECT_EQ(SimulatedPc::CursorShape(), 0x2000);
    }
}
