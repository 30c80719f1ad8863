// The popup entry: the word under the cursor, the 40-column refusal, and the user's screen and cursor put back.
#include "tests/viewer/viewer_fixture.h"
#include "platform/machine.h"
#include "runtime/heap.h"
#include "video/video.h"
#include "viewer/popup_entry.h"
#include "viewer/viewer_state.h"
#include "viewer/user_screen.h"

namespace {

// Writes `text` at the start of screen row `row`, spaces after it.
void WriteRow(uint8_t row, const std::string& text) {
    // Only the character bytes, at even offsets, are written, so the attributes stay. Row 7 starts
    // at 6 * 80 * 2 = 960, and text past column 80 is dropped.
    for (uint8_t c = 0; c < 80; ++c) {
        char ch = c < text.size() ? text[c] : ' ';
        SimulatedPc::PokeByte(uint16_t(VideoState.Screen.Segment), uint16_t(((row - 1) * 80 + c) * 2), uint8_t(ch));
    }
}

}  // namespace

TEST_F(ViewerBench, CapturesTheWordAtOrBeforeTheCursor) {
    struct Case {
        std::string row;
        uint8_t column;
        std::string word;
    } cases[] = {
        {"say hello world", 5, "hello"},
        {"say hello world", 7, "hello"},
        {"say hello world", 9, "hello"},
        {"say hello world", 10, "hello"},
        {"say hello world", 4, "say"},
        {"hello world", 1, "hello"},
        {"hello world", 6, "hello"},
        {"       x", 3, ""},
        {" x", 1, "x"},
        {std::string(40, ' ') + "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", 45, "abcdefghijklmnopqrstuvwxyzABCD"},
        {std::string(75, ' ') + "tail", 78, "tail"},
        {std::string(76, ' ') + "tail", 80, "tail"},
        {"caf\x82 na\xA4"
         "a",
         2, "caf\x82"},
        {"[x]^_`y", 3, "[x]^_`y"},
        {"abc123def", 8, "def"},
        {"abc.def", 2, "abc"},
        {"a\xC4\xC4word", 5, "word"},
        {"see   ", 6, "see"},
        {"x = 12", 6, "2"},
    };
    WriteGuide("title Words\nshort s\nline nothing -> none\n");
    for (const Case& c : cases) {
        Boot();
        WriteRow(7, c.row);
        UserCursorX = c.column;
        UserCursorY = 7;
        CaptureCursorWord();
        EXPECT_EQ(std::string(CursorWord.chars, CursorWord.length), c.word) << c.row << " @" << int(c.column);
    }
}

TEST_F(ViewerBench, ACursorOffTheScreenGivesNoWord) {
    // Programs hide the cursor by putting it below the last row or past the last column.
    struct Case {
        uint8_t column, row;
    } cases[] = {{1, 26}, {5, 26}, {80, 30}, {81, 7}};
    WriteGuide("title Words\nshort s\nline nothing -> none\n");
    for (const Case& c : cases) {
        Boot();
        WriteRow(7, "say hello world");
        CursorWord.length = 3;
        UserCursorX = c.column;
        UserCursorY = c.row;
        CaptureCursorWord();
        EXPECT_EQ(CursorWord.length, 0) << int(c.column) << "," << int(c.row);
    }
}

TEST_F(ViewerBench, PopupTakesTheWordUnderTheUsersCursor) {
    WriteGuide("title Words\nshort s\nline first -> none\nline the hello line -> none\nline last -> none\n");
    SimulatedPc::Config config;
    config.cursorColumn = 6;  // 0-based: column 7, inside "hello"
    config.cursorRow = 9;
    Boot(config);
    WriteRow(10, "say hello world");
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(std::string(CursorWord.chars, CursorWord.length), "hello");
    EXPECT_EQ(ViewerState.selectedLine, 2);
}

TEST_F(ViewerBench, FortyColumnModesGetAToneInsteadOfTheViewer) {
    WriteGuide("title Narrow\nshort s\nline one -> none\n");
    // Modes 0 and 1 are the BIOS text modes with 40 columns.
    for (int mode : {0, 1}) {
        SimulatedPc::Config config;
        config.mode = mode;
        Boot(config);
        std::vector<uint8_t> before = ScreenBytes();
        SimulatedPc::ClearSpeakerLog();
        // A bait: if the viewer ran it would take this key, and the queue would be empty
        // afterwards.
        SimulatedPc::QueueKey(Esc);
        PopupEntry();
        EXPECT_EQ(SimulatedPc::QueuedKeys(), 1u) << "mode " << mode;  // no key was read
        EXPECT_EQ(ScreenBytes(), before);
        const auto& log = SimulatedPc::SpeakerLog();
        // One entry for the tone and one for silence, at 0 hertz.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].hertz, 1000);
        EXPECT_EQ(log[1].hertz, 0);
        // 200 ms are about 3.6 ticks of 55 ms.
        EXPECT_GE(log[1].tick - log[0].tick, 3u);
        EXPECT_LE(log[1].tick - log[0].tick, 5u);
    }
}

TEST_F(ViewerBench, ScreenCursorAndShapeAreBackAfterThePopup) {
    WriteGuide(R"(title Back
menu Main
item Index -> index
short index
line to text -> text
long text
line a text
)");
    struct Case {
        uint8_t rows;
        uint8_t column, row;
        uint16_t shape;
        Keys keys;
    } cases[] = {
        {25, 10, 3, 0x0607, {Esc}},
        {25, 79, 24, 0x0D0E, {Right, Right, Right, Down, Left, Enter, Esc, Esc}},
        {50, 0, 49, 0x0507, {F9, Enter, Esc, Right, Right, Esc}},
        {50, 40, 20, 0x2000, {Right, Right, Right, Esc}},
    };
    for (const Case& c : cases) {
        SimulatedPc::Config config;
        config.rows = c.rows;
        config.cursorColumn = c.column;
        config.cursorRow = c.row;
        config.cursorShape = c.shape;
        Boot(config);
        std::vector<uint8_t> before = ScreenBytes();
        EXPECT_TRUE(Popup(c.keys)) << int(c.rows) << " rows";
        EXPECT_EQ(ScreenBytes(), before) << int(c.rows) << " rows";
        EXPECT_EQ(SimulatedPc::CursorColumn(), c.column);
        EXPECT_EQ(SimulatedPc::CursorRow(), c.row);
        EXPECT_EQ(SimulatedPc::CursorShape(), c.shape);
        EXPECT_EQ(UserScreen, nullptr);
    }
}

TEST_F(ViewerBench, CtrlBreakInThePopupLeavesTheBiosBreakFlagAsItWas) {
    WriteGuide("title Break\nshort s\nline one -> none\n");
    // Both starting values are needed: a viewer that simply cleared the flag, or left it set,
    // would pass with one of them.
    for (uint8_t before : {uint8_t(0x00), uint8_t(0x80)}) {
        Boot();
        SimulatedPc::PokeByte(0x40, 0x71, before);
        bool pressed = false;
        // As the BIOS does on Ctrl-Break: the flag's bit 7 set, then (here) Esc to leave the viewer.
        SimulatedPc::SetKeySource([&pressed](bool, uint16_t& code) {
            // Gives the key once and then reports none.
            if (pressed) return false;
            pressed = true;
            SimulatedPc::PokeByte(0x40, 0x71, 0x80);
            code = Esc;
            return true;
        });
        // The queue holds only Down, so it is the Esc from the key source that ends the popup.
        EXPECT_TRUE(Popup({Down}));
        EXPECT_TRUE(pressed);
        EXPECT_EQ(SimulatedPc::PeekByte(0x40, 0x71), before);
        // The source refers to the local variable pressed, so it must be removed before that goes
        // out of scope.
        SimulatedPc::SetKeySource(nullptr);
    }
}

TEST_F(ViewerBench, WithoutHeapForTheScreenTheViewerStillRuns) {
    WriteGuide("title Tight\nshort s\nline only line -> none\n");
    Boot();
    // Leave less than the 4006 bytes a copy of the whole screen takes, but room for the entry.
    ASSERT_NE(Allocate(uint16_t(LargestFreeBlock() - 3000)), nullptr);
    // The largest free block is now down to 3000 bytes, while the cells of 25 rows alone take
    // 4000. The popup must still read its keys and end normally.
    EXPECT_TRUE(Popup({Down, Esc}));
    // The viewer ran, and nothing could be put back: its window is still on the screen.
    EXPECT_EQ(UserScreen, nullptr);
    EXPECT_EQ(Cells(1, 1, 1), "\xC9");
    EXPECT_EQ(Cells(2, 4, 9), "only line");
    EXPECT_EQ(SimulatedPc::CursorRow(), 0);
}

TEST_F(ViewerBench, ThePopupDrawsOnThePageTheProgramShows) {
    WriteGuide("title Page\nshort s\nline on the shown page -> none\n");
    for (bool leave : {false, true}) {
        Boot();
        Registers r;
        ClearRegisters(r);
        r.ax = 0x0501;  // the program has switched to display page 1
        Interrupt(0x10, r);
        // Taken after the page switch, so it holds the page that the program shows.
        std::vector<uint8_t> before = ScreenBytes();
        // Without Esc the window stays open and its drawing can be checked; with Esc the shown
        // page must be as before.
        EXPECT_EQ(Popup(leave ? Keys{Esc} : Keys{}), leave);
        if (leave) {
            EXPECT_EQ(ScreenBytes(), before);
        } else {
            EXPECT_EQ(Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
            EXPECT_EQ(Cells(1, 4, 22), "\xBAon the shown page    ");
            EXPECT_EQ(Cells(3, 2, 8), " Expand ");
        }
    }
}
