// Text boxes and dialog boxes: sizing and centring, "^" lines, line limits, buttons and the key loop.
#include <gtest/gtest.h>
#include <vector>
#include "screen/dialog_box.h"
#include "tests/screen/screen_fixture.h"

using namespace screen_test;
namespace pc = SimulatedPc;

namespace {

// The tests build a box line by line, show it, often with keys queued beforehand, and then compare
// screen cells at exact positions. The fixture fills the screen with a pattern and notes both the
// cells and the free heap. A test can then check that Done has restored what lay under the box and
// given back every allocation. Keys must be queued before Run, as it reads them until the dialog
// ends.
class Dialog : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        FillPattern();
        before = Cells();
        heapBefore = FreeHeapBytes();
    }
    // The longest line has 28 characters and sets the width. The empty line separates the text
    // from the row of buttons.
    void BuildUninstall(DialogBox& box) {
        box.Init();
        box.SetTitle(T(" Uninstall "));
        box.AddLine(T("Do you wish to remove TAMSEL"));
        box.AddLine(T("from memory ?"));
        box.AddLine(T(""));
        box.AddButton(T("Yes"));
        box.AddButton(T("No"));
    }
    std::string before;
    uint16_t heapBefore;
};

}  // namespace

// The interior is 28 + 2 = 30 columns wide, so the box starts at (80 - 30) div 2 = 25 and ends at
// 25 + 31 = 56. Three text lines and the button row make four, so the top is (25 - 4) div 2 = 10
// and the bottom 10 + 5 = 15.
TEST_F(Dialog, UninstallQuestionIsCentredWithItsButtonsFromInteriorColumnTen) {
    DialogBox box;
    BuildUninstall(box);
    pc::QueueKey(pc::KeyEnter);
    // Run returns the character of the key that ended it, 13 for Enter or 27 for Esc. Which button
    // was selected is asked separately, counting from 1.
    EXPECT_EQ(box.Run(), 13);
    EXPECT_EQ(box.Result(), 1);
    EXPECT_EQ(box.Box.BoxLeft, 25);
    EXPECT_EQ(box.Box.BoxRight, 56);
    EXPECT_EQ(box.Box.BoxTop, 10);
    EXPECT_EQ(box.Box.BoxBottom, 15);
    EXPECT_EQ(Chars(10, 25, 56), "\xC9\xCD[ Uninstall ]" + std::string(16, '\xCD') + "\xBB");
    EXPECT_EQ(Chars(11, 25, 56), "\xBA Do you wish to remove TAMSEL \xBA");
    EXPECT_EQ(Chars(12, 25, 56), "\xBA from memory ?" + std::string(16, ' ') + "\xBA");
    EXPECT_EQ(Chars(13, 26, 55), std::string(30, ' '));
    EXPECT_EQ(Chars(14, 26, 55), std::string(9, ' ') + " Yes   No " + std::string(11, ' '));
    EXPECT_EQ(Chars(15, 25, 56), "\xC8" + std::string(30, '\xCD') + "\xBC");
    // Interior columns 10-14 hold the selected Yes button, 16-19 the No button.
    EXPECT_EQ(Attrs(14, 26, 55), std::string(9, '\x3F') + std::string(5, '\x0F') + std::string(16, '\x3F'));
    for (uint8_t row = 10; row <= 15; ++row) EXPECT_EQ(Attrs(row, 25, 25), "\x3F");
    box.Done();
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(FreeHeapBytes(), heapBefore);
    // Done also puts the screen window back to the full screen.
    EXPECT_EQ(ScreenWindow.Left, 1);
    EXPECT_EQ(ScreenWindow.Bottom, 25);
}

// With two buttons, Right on the second goes to the first and Left on the first goes to the
// second. Esc ends the loop too, but leaves the selection as it stands, so a caller must look at
// the returned key before it trusts the result.
TEST_F(Dialog, ArrowsMoveTheSelectionRoundAndEnterOrEscEndTheLoop) {
    struct Case {
        std::vector<uint16_t> keys;
        char result;
        uint8_t selected;
    } cases[] = {
        {{pc::KeyEnter}, 13, 1},
        {{pc::KeyRight, pc::KeyEnter}, 13, 2},
        {{pc::KeyRight, pc::KeyRight, pc::KeyEnter}, 13, 1},
        {{pc::KeyLeft, pc::KeyEnter}, 13, 2},
        {{pc::KeyLeft, pc::KeyLeft, pc::KeyEsc}, 27, 1},
        {{pc::KeyRight, pc::KeyEsc}, 27, 2},
        // Other keys, the letters that share the arrows' codes included, change nothing.
        {{pc::KeyDown, pc::KeyFor('M'), pc::KeyFor('K'), pc::KeyTab, pc::KeyFor('y'), pc::KeyEsc}, 27, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        // Every case gets a new machine and new reference values, as if it were a test of its own.
        SetUp();
        DialogBox box;
        BuildUninstall(box);
        for (uint16_t k : c.keys) pc::QueueKey(k);
        // The shape is set just before Run, so that the check below shows that Run puts back the
        // caller's shape and not a fixed one.
        SetCursorShape(0x0D0E);
        EXPECT_EQ(box.Run(), c.result);
        EXPECT_EQ(box.Result(), c.selected);
        EXPECT_EQ(pc::QueuedKeys(), 0u);
        EXPECT_EQ(pc::CursorShape(), 0x0D0E);
        // The buttons as last drawn show the selection.
        EXPECT_EQ(Attrs(14, 35, 35), c.selected == 1 ? "\x0F" : "\x3F");
        // Column 35 is the first cell of Yes and column 41 the first cell of No, interior columns
        // 10 and 16.
        EXPECT_EQ(Attrs(14, 41, 41), c.selected == 2 ? "\x0F" : "\x3F");
        box.Done();
        EXPECT_EQ(FreeHeapBytes(), heapBefore);
    }
}

TEST_F(Dialog, TheCursorIsHiddenWhileKeysAreAwaited) {
    DialogBox box;
    BuildUninstall(box);
    // With no key queued the simulated machine throws as soon as Run waits for one. That stops the
    // loop in the middle, where the cursor shape of the waiting state can be seen.
    EXPECT_THROW(box.Run(), pc::KeyScriptEnded);
    // Bit 5 of the start line, 0x20 in the high byte, switches the cursor off.
    EXPECT_EQ(pc::CursorShape(), 0x2000);
    box.Done();
}

TEST_F(Dialog, CaretLinesAreCentredWithoutTheCaretButCountTowardTheWidth) {
    TextBox box;
    box.Init();
    box.AddLine(T("^Saving current setup to :"));
    box.AddLine(T("C:\\QUORVA.CFG"));
    box.Show();
    // Width 26 + 2: x = (80 - 28) div 2 = 26, y = (25 - 2) div 2 = 11.
    EXPECT_EQ(box.Box.BoxLeft, 26);
    EXPECT_EQ(box.Box.BoxRight, 55);
    EXPECT_EQ(box.Box.BoxTop, 11);
    EXPECT_EQ(Chars(12, 27, 54), "Saving current setup to :   ");
    EXPECT_EQ(Chars(13, 27, 54), " C:\\QUORVA.CFG" + std::string(14, ' '));
    // The stored line keeps its caret; it is left out only in drawing. Lines count from 1, and a
    // number outside the stored ones gives an empty text.
    EXPECT_EQ(S(box.GetLine(1)), "^Saving current setup to :");
    EXPECT_EQ(S(box.GetLine(2)), "C:\\QUORVA.CFG");
    EXPECT_EQ(S(box.GetLine(3)), "");
    EXPECT_EQ(S(box.GetLine(0)), "");
    box.Done();
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(FreeHeapBytes(), heapBefore);
}

TEST_F(Dialog, LongLinesAreCutAndTheBoxNeverOutgrowsTheScreen) {
    TextBox box;
    box.Init();
    box.AddLine(T(std::string(120, 'w')));
    EXPECT_EQ(box.GetLine(1).Length(), 80);
    for (int i = 2; i <= 30; ++i) box.AddLine(T("line " + std::to_string(i)));
    EXPECT_EQ(box.LineCount, 23);
    box.Show();
    EXPECT_EQ(box.Box.BoxLeft, 1);
    EXPECT_EQ(box.Box.BoxRight, 80);
    EXPECT_EQ(box.Box.BoxTop, 1);
    EXPECT_EQ(box.Box.BoxBottom, 25);
    // The stored 80 characters are cut once more in drawing: two frame cells and the leading blank
    // leave room for 77.
    EXPECT_EQ(Chars(2, 1, 80), "\xBA " + std::string(77, 'w') + "\xBA");
    EXPECT_EQ(Chars(24, 2, 9), " line 23");
    box.Done();
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(FreeHeapBytes(), heapBefore);
}

// The buttons take one line of the 23. With 21 or 22 text lines the count grows by one, and with
// 23 it stays at the limit.
TEST_F(Dialog, TheButtonRowCountsTowardTheLimit) {
    struct Case {
        int textLines;
        uint16_t lines;
    } cases[] = {{21, 22}, {22, 23}, {23, 23}};
    for (const Case& c : cases) {
        SetUp();
        DialogBox box;
        box.Init();
        for (int i = 1; i <= c.textLines; ++i) box.AddLine(T("text " + std::to_string(i)));
        box.AddButton(T("OK"));
        pc::QueueKey(pc::KeyEnter);
        box.Run();
        EXPECT_EQ(box.LineCount, c.lines) << c.textLines;
        box.Done();
        EXPECT_EQ(FreeHeapBytes(), heapBefore);
    }
}

// A label keeps at most 10 characters, and a third button changes neither the count nor the drawn
// row. The Buttons array counts from 0, unlike Result.
TEST_F(Dialog, ButtonsBeyondTheSecondAreIgnoredAndLabelsCut) {
    DialogBox box;
    box.Init();
    box.AddLine(T("About this program, at some length"));
    box.AddLine(T(""));
    box.AddButton(T("Twelve chars"));
    box.AddButton(T("Two"));
    box.AddButton(T("Three"));
    EXPECT_EQ(box.ButtonCount, 2);
    EXPECT_EQ(S(box.Buttons[0]), "Twelve cha");
    pc::QueueKey(pc::KeyEnter);
    box.Run();
    std::string row = Chars(box.Box.BoxBottom - 1, 1, 80);
    EXPECT_NE(row.find(" Twelve cha   Two "), std::string::npos) << row;
    EXPECT_EQ(row.find("Three"), std::string::npos);
    box.Done();
}

// A box without lines leaves the screen untouched when it is shown. When the heap runs out, the
// line is dropped and the count stays at the lines really stored.
TEST_F(Dialog, LinesThatFindNoHeapAreDroppedAndAnEmptyBoxIsNotShown) {
    TextBox box;
    box.Init();
    box.Show();
    EXPECT_EQ(Cells(), before);
    // Room for exactly one node of a five-character line.
    HeapSqueeze squeeze(HeapCost(uint16_t(sizeof(TextLine*) + 1 + 5)));
    box.AddLine(T("short"));
    box.AddLine(T("12345"));
    EXPECT_EQ(box.LineCount, 1);
    EXPECT_EQ(S(box.GetLine(1)), "short");
    box.Done();
    // The squeezed part of the heap must be given back before the comparison, or the free bytes
    // would be too few.
    squeeze.Give();
    EXPECT_EQ(FreeHeapBytes(), heapBefore);
}

TEST_F(Dialog, ADialogThatCannotBeShownIsCancelledWithoutReadingAKeyOrWriting) {
    // With no heap for any line the box has no rows, not even the button row: nothing may be drawn (a button row
    // above the window lands outside the screen) and no key may confirm a question the user never saw.
    std::vector<uint8_t> segment;
    // The whole 64 KB segment is noted, not just the visible cells, because a row drawn outside
    // the screen would land in the part that Cells does not show.
    for (uint32_t offset = 0; offset < 0x10000; ++offset) segment.push_back(pc::PeekByte(0xB800, uint16_t(offset)));
    HeapSqueeze squeeze(0);
    DialogBox box;
    BuildUninstall(box);
    EXPECT_EQ(box.LineCount, 0);
    pc::QueueKey(pc::KeyEnter);
    EXPECT_EQ(box.Run(), 27);
    // The Enter is still waiting: Run answered 27, the same as Esc, without taking the key.
    EXPECT_EQ(pc::QueuedKeys(), 1u);
    for (uint32_t offset = 0; offset < 0x10000; ++offset)
        ASSERT_EQ(pc::PeekByte(0xB800, uint16_t(offset)), segment[offset]) << std::hex << offset;
    box.Done();
    squeeze.Give();
    EXPECT_EQ(FreeHeapBytes(), heapBefore);
}
