// Adapter, mode, page and size detection on each adapter the simulated PC plays; cursor shape; text mode setting.
#include <gtest/gtest.h>
#include "tests/screen/screen_fixture.h"

using SimulatedPc::Adapter;
using namespace screen_test;

namespace {

// Describes a simulated machine, starts the toolkit on it and compares what detection stored in
// VideoState with what that hardware should give. Most tests run a table of cases through
// StartMachine, which resets the PC and detects again, so no state carries over from one case to
// the next. Later tests change the mode or a BIOS byte after the start and then detect, measure or
// set the mode again. The last group checks SetTextMode, which must also bring VideoState up to
// date.
SimulatedPc::Config Machine(Adapter adapter, int mode = -1, uint8_t rows = 25) {
    SimulatedPc::Config c;
    c.adapter = adapter;
    c.mode = mode;
    c.rows = rows;
    return c;
}

}  // namespace

TEST(VideoDetection, EachAdapterGetsItsCodeModeSegmentAndSize) {
    struct Case {
        const char* name;
        SimulatedPc::Config config;
        uint8_t adapter;
        // 1 only for the CGA cases, the adapter on which direct screen access can cause snow.
        uint8_t snow;
        uint16_t segment;
        uint8_t rows;
        // The low byte is the BIOS mode and the high byte is 1 when there are more than 25 rows:
        // mode 3 with 43 or 50 rows gives 0x0103.
        uint16_t modeWord;
    } cases[] = {
        {"VGA colour", Machine(Adapter::VgaColour), VgaColourAdapter, 0, 0xB800, 25, 0x0003},
        {"VGA mono", Machine(Adapter::VgaMono), VgaMonoAdapter, 0, 0xB000, 25, 0x0007},
        {"VGA 50 rows", Machine(Adapter::VgaColour, 3, 50), VgaColourAdapter, 0, 0xB800, 50, 0x0103},
        {"EGA colour", Machine(Adapter::EgaColour), EgaColourAdapter, 0, 0xB800, 25, 0x0003},
        {"EGA 43 rows", Machine(Adapter::EgaColour, 3, 43), EgaColourAdapter, 0, 0xB800, 43, 0x0103},
        {"EGA mono", Machine(Adapter::EgaMono), EgaMonoAdapter, 0, 0xB000, 25, 0x0007},
        {"MCGA colour", Machine(Adapter::McgaColour), McgaColourAdapter, 0, 0xB800, 25, 0x0003},
        {"MCGA mono", Machine(Adapter::McgaMono), McgaMonoAdapter, 0, 0xB000, 25, 0x0007},
        {"CGA", Machine(Adapter::Cga), CgaAdapter, 1, 0xB800, 25, 0x0003},
        {"CGA 40 columns", Machine(Adapter::Cga, 1), CgaAdapter, 1, 0xB800, 25, 0x0001},
        {"MDA", Machine(Adapter::Mda), MdaAdapter, 0, 0xB000, 25, 0x0007},
        {"Hercules", Machine(Adapter::Hercules), HerculesAdapter, 0, 0xB000, 25, 0x0007},
        {"none", Machine(Adapter::None), NoAdapter, 0, 0xB800, 25, 0x0003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMachine(c.config);
        EXPECT_EQ(VideoState.Adapter, c.adapter);
        EXPECT_EQ(VideoState.SnowCheck, c.snow);
        EXPECT_EQ(VideoState.Screen.Segment, c.segment);
        EXPECT_EQ(VideoState.Screen.Offset, 0);
        EXPECT_EQ(VideoState.Rows, c.rows);
        EXPECT_EQ(VideoState.Columns, SimulatedPc::ScreenColumns());
        EXPECT_EQ(VideoState.ModeWord, c.modeWord);
        // Right after the start, the remembered startup mode and the current one must agree.
        EXPECT_EQ(VideoState.StartupMode, c.modeWord);
    }
}

TEST(VideoDetection, DisplayCombinationCodesDecideFirst) {
    struct Case {
        Adapter adapter;
        // Overrides the code the simulated BIOS reports, so it can contradict the adapter played.
        // A usable code wins: 0x02 on a VGA is taken as a CGA.
        int displayCode;
        uint8_t expected;
    } cases[] = {
        {Adapter::VgaColour, 0x02, CgaAdapter},
        {Adapter::VgaColour, 0x01, MdaAdapter},
        {Adapter::VgaColour, 0x04, EgaColourAdapter},
        {Adapter::VgaColour, 0x05, EgaMonoAdapter},
        {Adapter::VgaColour, 0x0A, McgaColourAdapter},
        {Adapter::VgaColour, 0x0B, McgaMonoAdapter},
        // Codes that say nothing usable fall through to the EGA test.
        {Adapter::VgaColour, 0x00, EgaColourAdapter},
        {Adapter::VgaColour, 0xFF, EgaColourAdapter},
        {Adapter::VgaColour, 0x06, EgaColourAdapter},
        {Adapter::VgaColour, 0x0D, EgaColourAdapter},
        {Adapter::VgaMono, 0x03, EgaMonoAdapter},
        // Without an EGA BIOS they fall through to the controller probes.
        {Adapter::McgaColour, 0x09, CgaAdapter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayCode);
        SimulatedPc::Config config = Machine(c.adapter);
        config.displayCode = c.displayCode;
        StartMachine(config);
        EXPECT_EQ(VideoState.Adapter, c.expected);
        // Snow checking follows the detected adapter, not the one being simulated; the comparison
        // yields 1 or 0.
        EXPECT_EQ(VideoState.SnowCheck, c.expected == CgaAdapter);
    }
}

TEST(VideoDetection, ActivePageMovesTheScreenByThePageLength) {
    struct Case {
        Adapter adapter;
        int mode;
        uint8_t page;
        // An 80-column page takes 4096 bytes, or 0x100 paragraphs, so page 3 lies at 0xB800 +
        // 0x300 = 0xBB00. A 40-column page takes half of that, so page 2 lies at 0xB900.
        uint16_t segment;
    } cases[] = {
        {Adapter::VgaColour, 3, 1, 0xB900},
        {Adapter::VgaColour, 3, 3, 0xBB00},
        {Adapter::Cga, 1, 2, 0xB900},
        {Adapter::EgaColour, 3, 7, 0xBF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page));
        SimulatedPc::Config config = Machine(c.adapter, c.mode);
        config.page = c.page;
        StartMachine(config);
        EXPECT_EQ(VideoState.ActivePage, c.page);
        EXPECT_EQ(VideoState.Screen.Segment, c.segment);
        // Writes through the detected pointer land on the page the user sees.
        PutString(VideoState.Screen, VideoState.Columns, 1, 1, 0x1E, T("page"));
        EXPECT_EQ(Chars(1, 1, 4), "page");
        EXPECT_EQ(SimulatedPc::ScreenAttribute(1, 1), 0x1E);
    }
}

TEST(VideoDetection, MultitaskerShadowBufferReplacesTheScreen) {
    SimulatedPc::Config config = Machine(Adapter::VgaColour);
    config.multitasker = true;
    // The segment the simulated multitasker offers in place of video memory; detection must use it
    // with offset 0.
    config.shadowSegment = 0x9000;
    StartMachine(config);
    EXPECT_EQ(VideoState.Screen.Segment, 0x9000);
    EXPECT_EQ(VideoState.Screen.Offset, 0);
    PutString(VideoState.Screen, VideoState.Columns, 3, 2, 0x70, T("shadow"));
    EXPECT_EQ(Chars(2, 3, 8), "shadow");
    // Row 2, column 3 of the real video memory is still blank, so the text went to the shadow
    // buffer alone.
    EXPECT_EQ(SimulatedPc::PeekByte(0xB800, (80 + 2) * 2), ' ');
}

TEST(VideoDetection, BiosRowCountOutsideTheRecognisedRangeGivesTwentyFive) {
    struct Case {
        Adapter adapter;
        // The BIOS stores the number of rows less one. Values 21 to 79 give 22 to 80 rows; 20 and
        // 80 lie just outside and fall back to 25.
        uint8_t rowsLess1;
        uint8_t rows;
    } cases[] = {
        {Adapter::VgaColour, 49, 50},
        {Adapter::VgaColour, 42, 43},
        {Adapter::VgaColour, 21, 22},
        {Adapter::VgaColour, 79, 80},
        {Adapter::VgaColour, 20, 25},
        {Adapter::VgaColour, 80, 25},
        {Adapter::VgaColour, 0, 25},
        {Adapter::Cga, 49, 25},
        {Adapter::Mda, 42, 25},
        // An MCGA BIOS has no EGA information call, so its row byte is not believed.
        {Adapter::McgaColour, 49, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rowsLess1));
        StartMachine(Machine(c.adapter));
        // Written after the start and followed by a new size reading alone, so the adapter stays
        // as detected and only the row byte varies.
        SimulatedPc::PokeByte(0x40, 0x84, c.rowsLess1);
        ReadScreenSize();
        EXPECT_EQ(VideoState.Rows, c.rows);
    }
}

TEST(VideoDetection, RedetectionFollowsAModeChangeByTheInterruptedProgram) {
    StartMachine(Machine(Adapter::VgaColour));
    Registers r;
    ClearRegisters(r);
    // Function 0 of INT 10h with mode 7, called directly so that the toolkit does not learn of the
    // change until DetectVideo runs.
    r.ax = 0x0007;
    Interrupt(0x10, r);
    DetectVideo();
    EXPECT_EQ(VideoState.Screen.Segment, 0xB000);
    EXPECT_EQ(VideoState.ModeWord, 0x0007);
    // Detecting again must not overwrite the mode found at the start, or it could no longer be
    // restored.
    EXPECT_EQ(VideoState.StartupMode, 0x0003);
    EXPECT_FALSE(IsColourMode());
}

// Modes 0 and 2 do not count as colour even on a colour adapter.
TEST(VideoDetection, ColourModesAreOneAndThree) {
    struct Case {
        Adapter adapter;
        int mode;
        bool colour;
    } cases[] = {{Adapter::VgaColour, 3, true},
                 {Adapter::VgaColour, 1, true},
                 {Adapter::VgaColour, 2, false},
                 {Adapter::VgaColour, 0, false},
                 {Adapter::Mda, 7, false}};
    for (const Case& c : cases) {
        StartMachine(Machine(c.adapter, c.mode));
        EXPECT_EQ(IsColourMode(), c.colour) << c.mode;
    }
}

TEST(VideoDetection, StartupCursorIsTheShapeBeforeAnythingRuns) {
    SimulatedPc::Config config = Machine(Adapter::VgaColour);
    config.cursorShape = 0x0D0E;
    StartMachine(config);
    EXPECT_EQ(VideoState.StartupCursor, 0x0D0E);
    // Changes the shape after the start; both the simulated hardware and the toolkit's own query
    // must report the new one.
    SetCursorShape(0x2000);
    EXPECT_EQ(SimulatedPc::CursorShape(), 0x2000);
    EXPECT_EQ(GetCursorShape(), 0x2000);
}

TEST(VideoDetection, ScrollLockIsBitFourOfTheKeyboardFlags) {
    StartMachine();
    // No flag, bit 4 alone, every flag except bit 4, and all flags: the other bits must have no
    // influence.
    for (uint8_t flags : {0x00, 0x10, 0xEF, 0xFF}) {
        SimulatedPc::SetKeyboardFlags(flags);
        EXPECT_EQ(ScrollLockActive(), (flags & 0x10) != 0) << int(flags);
    }
}

TEST(TextModeSetting, TheCurrentModeWordLeavesTheScreenAlone) {
    StartMachine(Machine(Adapter::VgaColour));
    PutString(VideoState.Screen, VideoState.Columns, 1, 1, 0x4F, T("keep me"));
    // A marker in the BIOS video byte at 0040:0087. If it and the text survive, the call did not
    // go through a real mode set.
    SimulatedPc::PokeByte(0x40, 0x87, 0x61);
    SetTextMode(0x0003);
    EXPECT_EQ(Chars(1, 1, 7), "keep me");
    EXPECT_EQ(SimulatedPc::PeekByte(0x40, 0x87), 0x61);
}

TEST(TextModeSetting, SwitchesBetweenTwentyFiveAndManyRows) {
    struct Case {
        Adapter adapter;
        uint8_t startRows;
        uint16_t target;
        uint8_t rows;
        // Whether bit 0 of the byte at 0040:0087 is set afterwards. Among these cases only the
        // switch to 43 rows on an EGA sets it, and that switch also selects the alternate
        // print-screen routine.
        bool egaBit;
        bool printScreen;
    } cases[] = {
        {Adapter::EgaColour, 25, 0x0103, 43, true, true},
        {Adapter::VgaColour, 25, 0x0103, 50, false, false},
        {Adapter::VgaColour, 50, 0x0003, 25, false, false},
        {Adapter::EgaColour, 43, 0x0003, 25, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        SimulatedPc::Config config = Machine(c.adapter, 3, c.startRows);
        // Starting on page 1 makes the later check for page 0 meaningful: the mode change has to
        // reset the page and with it the screen segment.
        config.page = 1;
        StartMachine(config);
        SetTextMode(c.target);
        EXPECT_EQ(VideoState.ModeWord, c.target);
        EXPECT_EQ(VideoState.Rows, c.rows);
        EXPECT_EQ(VideoState.Columns, 80);
        EXPECT_EQ(VideoState.ActivePage, 0);
        EXPECT_EQ(VideoState.Screen.Segment, 0xB800);
        EXPECT_EQ((SimulatedPc::PeekByte(0x40, 0x87) & 1) != 0, c.egaBit);
        EXPECT_EQ(SimulatedPc::AlternatePrintScreenSelected(), c.printScreen);
        // The cursor shape is checked only where the bit is set, since the table states no
        // expectation for the others.
        if (c.egaBit) {
            EXPECT_EQ(SimulatedPc::CursorShape(), 0x0600);
        }
        EXPECT_EQ(SimulatedPc::CursorColumn(), 0);
        EXPECT_EQ(SimulatedPc::CursorRow(), 0);
    }
}

TEST(TextModeSetting, MonochromeToColourModeMovesTheScreen) {
    StartMachine(Machine(Adapter::VgaColour));
    // Mode 7 puts the text at segment 0xB000. Going on to mode 1 must move the pointer back to
    // 0xB800 and also update the width to 40 columns.
    SetTextMode(0x0007);
    EXPECT_EQ(VideoState.Screen.Segment, 0xB000);
    EXPECT_EQ(SimulatedPc::CurrentMode(), 7);
    SetTextMode(0x0001);
    EXPECT_EQ(VideoState.Columns, 40);
    EXPECT_EQ(VideoState.Screen.Segment, 0xB800);
}
