// The window's placement and size: half screen away from the interrupted program's cursor, F9, Scroll Lock moves.
#include "tests/viewer/viewer_fixture.h"
#include "video/video.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace {

// Pops the viewer up over screens of 25 and 50 rows and checks where its window lands.
// HalfScreenPopup sets the screen height and cursor row, and ExpectWindow compares both the
// window's stored edges and the screen itself. F9 and Scroll Lock moves are then sent with Press
// to the viewer that is still up, so each step builds on the one before.
std::string ThirtyLines() {
    std::string source = "title Sizes\nshort top\n";
    for (int i = 1; i <= 30; ++i) source += "line row " + std::to_string(i) + " -> none\n";
    return source;
}

// The casts to char matter: Row returns plain chars, and where char is signed a comparison with
// the int 0xC9 would never be true.
const char TopLeftCorner = char(0xC9), BottomLeftCorner = char(0xC8);

class WindowSizeBench : public ViewerBench {
protected:
    // A half-screen popup over a screen of `rows` rows with the cursor on `cursorRow` (1-based).
    void HalfScreenPopup(uint8_t rows, uint8_t cursorRow, const Keys& keys = {}) {
        WriteGuide(ThirtyLines());
        SimulatedPc::Config config;
        config.rows = rows;
        config.cursorRow = uint8_t(cursorRow - 1);
        Boot(config);
        // Boot turns the full-screen setting on, so it has to be cleared after Boot and before the
        // popup.
        ViewerSettings.fullScreen = 0;
        EXPECT_FALSE(Popup(keys));
    }
    void ExpectWindow(uint8_t top, uint8_t bottom) {
        EXPECT_EQ(ViewerWindow.top, top);
        EXPECT_EQ(ViewerWindow.bottom, bottom);
        EXPECT_EQ(ViewerWindow.left, 1);
        EXPECT_EQ(ViewerWindow.right, 80);
        EXPECT_EQ(Row(top)[0], TopLeftCorner);
        EXPECT_EQ(Row(bottom)[0], BottomLeftCorner);
        // Rows outside the window show the interrupted program.
        for (uint8_t r = 1; r <= SimulatedPc::ScreenRows(); ++r) {
            // Boot saved userScreen_ before the popup, counted from 0, while rows count from 1.
            // After a move or a resize the check also proves that the rows the window has left
            // were restored.
            if (r < top || r > bottom) {
                EXPECT_EQ(Row(r), userScreen_[r - 1]) << "row " << int(r);
            }
        }
    }
};

}  // namespace

TEST_F(WindowSizeBench, HalfScreenLeavesTheCursorRowVisible) {
    struct Case {
        uint8_t rows, cursorRow, top, bottom;
    } cases[] = {{25, 12, 14, 25}, {25, 13, 1, 12}, {50, 12, 39, 50},
                 {50, 13, 1, 12},  {25, 1, 14, 25}, {50, 50, 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rows) << " rows, cursor on row " << int(c.cursorRow));
        HalfScreenPopup(c.rows, c.cursorRow);
        ExpectWindow(c.top, c.bottom);
        EXPECT_EQ(PageSpan(), 7);
    }
}

TEST_F(WindowSizeBench, F9SwitchesToFullScreenAndBackToTheHalfForTheCursor) {
    struct Case {
        uint8_t rows, cursorRow, top, bottom;
    } cases[] = {{25, 12, 14, 25}, {50, 13, 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rows) << " rows, cursor on row " << int(c.cursorRow));
        HalfScreenPopup(c.rows, c.cursorRow, {F9});
        ExpectWindow(1, c.rows);
        EXPECT_EQ(ViewerSettings.fullScreen, 1);
        Press(F9);
        ExpectWindow(c.top, c.bottom);
        EXPECT_EQ(ViewerSettings.fullScreen, 0);
    }
}

TEST_F(WindowSizeBench, F9KeepsTheSelectedLineInViewOfTheSmallerWindow) {
    HalfScreenPopup(25, 1, {F9, End});
    ASSERT_EQ(ViewerState.selectedLine, 30);
    Press(F9);
    // Centred in the 8 text rows: topLine = 30 - 7 / 2 + 1.
    EXPECT_EQ(ViewerState.topLine, 28);
    EXPECT_EQ(RowShowing("row 30"), ViewerWindow.top + 5);
}

TEST_F(WindowSizeBench, AMovedHalfScreenWindowIsStillHalfSoF9MakesItFull) {
    HalfScreenPopup(25, 1);
    ASSERT_EQ(ViewerWindow.top, 14);
    SimulatedPc::SetKeyboardFlags(0x10);  // Scroll Lock
    Press(Up);
    Press(Up);
    // Two moves up take 14 to 25 to 12 to 23, and rows 24 and 25 must show the user's screen
    // again.
    ExpectWindow(12, 23);
    EXPECT_EQ(ViewerState.selectedLine, 1);
    SimulatedPc::SetKeyboardFlags(0);  // with Scroll Lock on the keys only move the window
    Press(F9);
    ExpectWindow(1, 25);
    Press(F9);
    // The return from full screen places the window by the cursor again; the two moves up are
    // forgotten.
    ExpectWindow(14, 25);
}
