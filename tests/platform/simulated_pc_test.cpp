// The simulated PC: video BIOS answers per adapter, screen sizes, pages, the multitasker, ports, keyboard, time,
// the transfer area and the DOS memory, vector, process and file services.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "platform/machine.h"
#include "tests/support/temp_folder.h"

namespace {
using namespace SimulatedPc;

// Registers not passed keep what ClearRegisters gave them. DS and ES then point at the transfer
// segment, which is why the tests hand over a buffer by its offset alone.
Registers Call(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    ClearRegisters(r);
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    Interrupt(number, r);
    return r;
}

Config WithAdapter(Adapter adapter) {
    Config config;
    config.adapter = adapter;
    return config;
}

// The CRT controller probe: a value written to the cursor-location-low register reads back.
bool ControllerAnswers(uint16_t port) {
    // The index goes to `port` and the data to the port after it. The old value is put back so
    // that the probe leaves the cursor where it was.
    OutPort(port, 0x0F);
    uint8_t old = InPort(uint16_t(port + 1));
    OutPort(uint16_t(port + 1), 0x50);
    bool answers = InPort(uint16_t(port + 1)) == 0x50;
    OutPort(uint16_t(port + 1), old);
    return answers;
}

// Polls the mono status port up to 36864 times for a change of bit 7, which tells a Hercules card
// from a plain MDA. A steady bit costs the whole loop.
bool StatusBit7Toggles() {
    uint8_t first = InPort(0x3BA) & 0x80;
    for (int i = 0; i < 0x9000; ++i) {
        if ((InPort(0x3BA) & 0x80) != first) return true;
    }
    return false;
}

// The answers expected from one adapter; the two -1 values stand for a BIOS that lacks the call
// and leaves the registers unchanged.
struct AdapterCase {
    Adapter adapter;
    int displayCode;  // BL of INT 10h AX=1A00h, -1 when the function is missing
    int egaMono;      // BH of INT 10h AH=12h BL=10h, -1 when BL comes back 10h
    bool colourCrtc, monoCrtc, herculesSync;
    uint8_t mode;
};

TEST(SimulatedVideo, EachAdapterAnswersTheDetectionCallsAsItsBiosAndPortsWould) {
    const AdapterCase cases[] = {
        {Adapter::None, -1, -1, false, false, false, 3},        {Adapter::Mda, -1, -1, false, true, false, 7},
        {Adapter::Hercules, -1, -1, false, true, true, 7},      {Adapter::Cga, -1, -1, true, false, false, 3},
        {Adapter::EgaColour, -1, 0, true, false, false, 3},     {Adapter::EgaMono, -1, 1, false, true, false, 7},
        {Adapter::McgaColour, 0x0C, -1, true, false, false, 3}, {Adapter::McgaMono, 0x0B, -1, true, false, false, 7},
        {Adapter::VgaColour, 0x08, 0, true, false, false, 3},   {Adapter::VgaMono, 0x07, 1, false, true, false, 7},
    };
    for (const AdapterCase& c : cases) {
        SCOPED_TRACE(int(c.adapter));
        Reset(WithAdapter(c.adapter));
        Registers r = Call(0x10, 0x1A00);
        EXPECT_EQ(r.al == 0x1A, c.displayCode >= 0);
        if (c.displayCode >= 0) {
            EXPECT_EQ(r.bl, c.displayCode);
        }
        // BH=FFh and CL=0Fh are values a real answer would replace. A BIOS without the call leaves
        // BL=10h and CL=0Fh, while one that knows it returns the mono flag in BH and a switch
        // setting below 0Ch in CL.
        r = Call(0x10, 0x1200, 0xFF10, 0x000F);
        EXPECT_EQ(r.bl != 0x10, c.egaMono >= 0);
        if (c.egaMono >= 0) {
            EXPECT_EQ(r.bh, c.egaMono);
            EXPECT_LT(r.cl, 0x0C);
        } else {
            EXPECT_EQ(r.cl, 0x0F);
        }
        EXPECT_EQ(ControllerAnswers(0x3D4), c.colourCrtc);
        EXPECT_EQ(ControllerAnswers(0x3B4), c.monoCrtc);
        // Port 3BAh belongs to the mono adapters, so its bit 7 is compared just for those.
        if (c.monoCrtc) {
            EXPECT_EQ(StatusBit7Toggles(), c.herculesSync);
        }
        r = Call(0x10, 0x0F00);
        EXPECT_EQ(r.al, c.mode);
        EXPECT_EQ(r.ah, 80);
    }
}

TEST(SimulatedVideo, DisplayCodeCanBeOverridden) {
    Config config;
    config.displayCode = 0x02;
    Reset(config);
    Registers r = Call(0x10, 0x1A00);
    EXPECT_EQ(r.al, 0x1A);
    EXPECT_EQ(r.bl, 0x02);
}

// One row count with the font height and the page length in bytes that must go with it.
struct RowsCase {
    Adapter adapter;
    uint8_t rows;
    uint8_t charHeight;
    uint16_t pageLength;
};

TEST(SimulatedVideo, RowCountsShowInTheBiosDataAreaAndTheFontCall) {
    const RowsCase cases[] = {
        {Adapter::VgaColour, 25, 16, 0x1000}, {Adapter::VgaColour, 43, 8, 0x1B00}, {Adapter::VgaColour, 50, 8, 0x2000},
        {Adapter::EgaColour, 25, 14, 0x1000}, {Adapter::EgaColour, 43, 8, 0x1B00},
    };
    for (const RowsCase& c : cases) {
        Config config = WithAdapter(c.adapter);
        config.rows = c.rows;
        Reset(config);
        // The BIOS keeps the number of the last row, not the count. The page lengths are rows
        // times 160 bytes rounded up to a multiple of 256: 43 rows take 6880 bytes (1AE0h), which
        // becomes 1B00h.
        EXPECT_EQ(PeekByte(0x40, 0x84), c.rows - 1);
        EXPECT_EQ(PeekWord(0x40, 0x4C), c.pageLength);
        Registers r = Call(0x10, 0x1130);
        EXPECT_EQ(r.dl, c.rows - 1);
        EXPECT_EQ(r.cx, c.charHeight);
        EXPECT_EQ(ScreenRows(), c.rows);
    }
    Config cga = WithAdapter(Adapter::Cga);
    cga.rows = 43;
    // An 8-line font gives 25 rows on the CGA's 200 lines and 43 on the EGA's 350, so 43 and 50
    // rows are refused as configurations there.
    EXPECT_THROW(Reset(cga), std::invalid_argument);
    Config ega = WithAdapter(Adapter::EgaColour);
    ega.rows = 50;
    EXPECT_THROW(Reset(ega), std::invalid_argument);
}

TEST(SimulatedVideo, FontInformationIsMissingBeforeEga) {
    for (Adapter adapter : {Adapter::Mda, Adapter::Hercules, Adapter::Cga}) {
        Reset(WithAdapter(adapter));
        // Call passes DX and CX as 0, so zeros afterwards mean that the BIOS did not touch them.
        Registers r = Call(0x10, 0x1130);
        EXPECT_EQ(r.dl, 0);
        EXPECT_EQ(r.cx, 0);
    }
}

TEST(SimulatedVideo, SmallFontGivesFiftyRowsOnVgaAndFortyThreeOnEga) {
    const std::pair<Adapter, uint8_t> cases[] = {{Adapter::VgaColour, 50}, {Adapter::EgaColour, 43}};
    for (const auto& c : cases) {
        Reset(WithAdapter(c.first));
        // Loads the 8-line font without a mode set: 400 lines give 50 rows on VGA, 350 lines give
        // 43 on EGA. The later mode set must bring back 25.
        Call(0x10, 0x1112);
        EXPECT_EQ(Call(0x10, 0x1130).dl, c.second - 1);
        EXPECT_EQ(ScreenRows(), c.second);
        Call(0x10, 0x0003);
        EXPECT_EQ(ScreenRows(), 25);
    }
}

TEST(SimulatedVideo, ModeSetClearsTheScreenUnlessBit7AskedToKeepIt) {
    Reset(Config{});
    PokeWord(ColourTextSegment, 0, 0x1E41);
    // 83h is mode 3 with bit 7 set, so the cell written before must survive; the plain mode 3
    // below fills the screen with blanks in attribute 07h.
    Call(0x10, 0x0083);
    EXPECT_EQ(PeekWord(ColourTextSegment, 0), 0x1E41);
    Call(0x10, 0x0003);
    EXPECT_EQ(PeekWord(ColourTextSegment, 0), 0x0720);
    EXPECT_EQ(CursorShape(), 0x0607);
}

// Text is put straight into video memory and read back through the screen helpers. Page 2 starts
// two pages of 1000h bytes further on, which is 200h paragraphs above B800h.
TEST(SimulatedVideo, ScreenRowsReadTheVisiblePage) {
    struct Case {
        Adapter adapter;
        uint8_t page;
        uint16_t segment;
    };
    const Case cases[] = {
        {Adapter::Mda, 0, 0xB000}, {Adapter::VgaColour, 0, 0xB800}, {Adapter::VgaColour, 2, 0xB800 + 0x200}};
    for (const Case& c : cases) {
        Config config = WithAdapter(c.adapter);
        config.page = c.page;
        Reset(config);
        EXPECT_EQ(Call(0x10, 0x0F00).bh, c.page);
        // Two cells, each a character followed by its attribute. Rows and columns count from 1 in
        // the helpers, so the 'i' with attribute 70h is at column 2 of row 1.
        CopyToFar(MakeFar(c.segment, 0), "H\x07i\x70", 4);
        EXPECT_EQ(ScreenRow(1).substr(0, 3), "Hi ");
        EXPECT_EQ(ScreenAttribute(2, 1), 0x70);
    }
}

TEST(SimulatedVideo, PageSelectionAndCursorPerPage) {
    Reset(Config{});
    Call(0x10, 0x0200, 0x0100, 0, 0x0A05);  // page 1: row 10, column 5
    // Page 0 was showing while page 1's cursor was set. CursorRow and CursorColumn must follow the
    // switch to page 1, while page 0 keeps its own cursor at 0.
    Call(0x10, 0x0501);
    EXPECT_EQ(CursorRow(), 10);
    EXPECT_EQ(CursorColumn(), 5);
    EXPECT_EQ(Call(0x10, 0x0300, 0x0000).dx, 0);
    // The BIOS data area holds the visible page's start as a byte offset, here one page length.
    EXPECT_EQ(PeekWord(0x40, 0x4E), 0x1000);
    Call(0x10, 0x0100, 0, 0x2000);
    EXPECT_EQ(Call(0x10, 0x0300, 0x0100).cx, 0x2000);
}

TEST(SimulatedVideo, MultitaskerAnswersItsPresenceTestAndGivesItsShadowBuffer) {
    for (bool present : {false, true}) {
        Config config;
        config.multitasker = present;
        config.shadowSegment = 0xA800;
        Reset(config);
        // Function 2Bh sets the date, and CX:DX is no valid one. Plain DOS refuses it with AL=FFh,
        // so another AL shows that a multitasker took the call.
        Registers r = Call(0x21, 0x2B01, 0, 0x4445, 0x5153);
        EXPECT_EQ(r.al != 0xFF, present);
        ClearRegisters(r);
        // Asks where to write screen text, with the real segment as the starting value in ES.
        // Without a multitasker ES comes back unchanged, so the same write reaches the visible
        // screen in both cases.
        r.ah = 0xFE;
        r.es = 0xB800;
        Interrupt(0x10, r);
        EXPECT_EQ(r.es, present ? 0xA800 : 0xB800);
        CopyToFar(MakeFar(r.es, 0), "S\x07", 2);
        EXPECT_EQ(ScreenRow(1)[0], 'S');
    }
}

TEST(SimulatedVideo, AlternatePrintScreenIsRecorded) {
    Reset(Config{});
    EXPECT_FALSE(AlternatePrintScreenSelected());
    Call(0x10, 0x1200, 0x0020);
    EXPECT_TRUE(AlternatePrintScreenSelected());
}

TEST(SimulatedPorts, ColourStatusShowsBothRetraces) {
    Reset(WithAdapter(Adapter::Cga));
    bool horizontal = false, vertical = false, clear = false;
    // The status must vary from read to read, since programs wait in loops for its bits to change;
    // 16 reads have to show bit 0 both set and clear, and bit 3 set.
    for (int i = 0; i < 16; ++i) {
        uint8_t status = InPort(0x3DA);
        horizontal |= status & 1;
        vertical |= (status & 8) != 0;
        clear |= !(status & 1);
    }
    EXPECT_TRUE(horizontal && vertical && clear);
    Reset(WithAdapter(Adapter::Mda));
    // With a mono adapter nothing answers at the colour status port, and it reads as FFh.
    EXPECT_EQ(InPort(0x3DA), 0xFF);
}

// One access per retrace seen, with interrupts off, is clean; anything else counts as snow.
TEST(SimulatedPorts, VideoAccessesOutsideARetraceCountAsSnow) {
    Reset(WithAdapter(Adapter::Cga));
    const FarPointer cell = MakeFar(ColourTextSegment, 0);
    // No retrace has been waited for, so this first access already counts as snow.
    FarWriteWord(cell, 0x0741);
    EXPECT_EQ(SnowyAccesses(), 1u);
    DisableInterrupts();
    while (!(InPort(0x3DA) & 1)) {
    }
    FarWriteWord(cell, 0x0742);
    EXPECT_EQ(SnowyAccesses(), 1u);
    // The write above used up the retrace that was seen; a second access on the same one counts.
    FarReadWord(cell);
    EXPECT_EQ(SnowyAccesses(), 2u);
    while (!(InPort(0x3DA) & 1)) {
    }
    // A retrace has been seen, but with interrupts on again the access could come too late, so it
    // counts as the third.
    EnableInterrupts();
    FarReadWord(cell);
    EXPECT_EQ(SnowyAccesses(), 3u);
    // Mono text memory is not the CGA's, so this write must leave the count alone.
    FarWriteWord(MakeFar(MonoTextSegment, 0), 0x0741);
    PokeWord(ColourTextSegment, 2, 0x0741);  // the test's own look at memory is no bus access
    EXPECT_EQ(SnowyAccesses(), 3u);
}

TEST(SimulatedPorts, SpeakerLogFollowsTimerChannelTwoAndTheGate) {
    Reset(Config{});
    // Selects timer channel 2 with the low byte first. The divisor 1193 goes out as A9h and then
    // 04h, and 1193182 / 1193 gives about 1000 Hz.
    OutPort(0x43, 0xB6);
    OutPort(0x42, uint8_t(1193));
    OutPort(0x42, uint8_t(1193 >> 8));
    EXPECT_TRUE(SpeakerLog().empty());  // the gate is still closed
    // Bits 0 and 1 together let the timer reach the speaker. Opening them must log the tone and
    // clearing them a silence of 0 Hz, four ticks later.
    OutPort(0x61, InPort(0x61) | 3);
    AdvanceTicks(4);
    OutPort(0x61, InPort(0x61) & 0xFC);
    ASSERT_EQ(SpeakerLog().size(), 2u);
    EXPECT_EQ(SpeakerLog()[0].hertz, 1000);
    EXPECT_EQ(SpeakerLog()[1].hertz, 0);
    EXPECT_EQ(SpeakerLog()[1].tick - SpeakerLog()[0].tick, 4u);
}

TEST(SimulatedTime, TicksAdvanceWithMachineActivity) {
    Reset(Config{});
    EXPECT_EQ(Ticks(), 0u);
    // Port reads alone move the clock, so a loop that polls the machine sees time pass.
    for (uint32_t i = 0; i < 3 * AccessesPerTick; ++i) InPort(0x61);
    EXPECT_EQ(Ticks(), 3u);
    EXPECT_EQ(FarReadWord(MakeFar(0x40, 0x6C)), 3);
    // 1800B0h ticks are one full day, so the counter comes round to the same 3 and the midnight
    // flag at 40h:70h is set.
    AdvanceTicks(0x1800B0);
    EXPECT_EQ(Ticks(), 3u);
    EXPECT_EQ(PeekByte(0x40, 0x70), 1);  // passed midnight
}

TEST(SimulatedKeyboard, KeysComeInOrderWithTheirFlags) {
    Reset(Config{});
    // The E0h in the low byte marks a grey cursor key. Calls 10h and 11h return it as it is,
    // whereas the older ones turn it into 0.
    QueueKey(0x48E0);
    QueueKey(KeyFor('x'), 0x10);
    QueueText("A\r");
    EXPECT_EQ(QueuedKeys(), 4u);
    Registers r = Call(0x16, 0x0100);
    EXPECT_FALSE(r.flags & ZeroFlag);
    EXPECT_EQ(r.ax, 0x4800);  // the standard call hides the grey-key marker
    EXPECT_EQ(Call(0x16, 0x1100).ax, 0x48E0);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x48E0);
    EXPECT_EQ(Call(0x16, 0x0200).al, 0);
    // Taking 'x' also brings in the shift flags queued with it, so the state reads 0 before this
    // call and 10h after it.
    EXPECT_EQ(Call(0x16, 0x0000).ax, 0x2D78);
    EXPECT_EQ(Call(0x16, 0x0200).al, 0x10);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x1E41);
    EXPECT_EQ(Call(0x16, 0x1000).ax, KeyEnter);
    EXPECT_TRUE(Call(0x16, 0x1100).flags & ZeroFlag);
    // A waiting read on an empty queue can't be satisfied, so it throws instead of hanging the
    // test.
    EXPECT_THROW(Call(0x16, 0x1000), KeyScriptEnded);
}

TEST(SimulatedKeyboard, PollingForeverForAKeyEndsTheScript) {
    Reset(Config{});
    // Peeks at an empty queue are allowed for a while, and then end the script in the same way, or
    // a program's idle loop would run without end.
    EXPECT_THROW(for (;;) Call(0x16, 0x0100), KeyScriptEnded);
}

TEST(SimulatedKeyboard, LiveSourceFeedsKeysWhenTheQueueIsEmpty) {
    Reset(Config{});
    std::vector<uint16_t> typed = {KeyF1, KeyEsc};
    std::vector<bool> waits;
    // The source is told whether the caller waits and returns whether it stored a key in `code`.
    // This one gives nothing to a peek, so its two keys go to waiting reads.
    SetKeySource([&](bool wait, uint16_t& code) {
        waits.push_back(wait);
        if (!wait || typed.empty()) return false;
        code = typed.front();
        typed.erase(typed.begin());
        return true;
    });
    QueueKey(KeyEnter);
    EXPECT_EQ(Call(0x16, 0x1000).ax, KeyEnter);
    // With a source set, a long run of empty peeks must not end the script, since a live user may
    // still type.
    for (int i = 0; i < 200000; ++i) ASSERT_TRUE(Call(0x16, 0x1100).flags & ZeroFlag);
    EXPECT_EQ(Call(0x16, 0x1000).ax, KeyF1);
    EXPECT_EQ(Call(0x16, 0x0000).ax, KeyEsc);
    EXPECT_THROW(Call(0x16, 0x1000), KeyScriptEnded);
    // The 200000 peeks and three waiting reads: F1, Esc and the one refused at the end. The queued
    // Enter was served without asking the source.
    EXPECT_EQ(waits.size(), 200003u);
    EXPECT_FALSE(waits.front());
    EXPECT_TRUE(waits.back());
    SetKeySource(nullptr);
    EXPECT_THROW(Call(0x16, 0x1000), KeyScriptEnded);
}

TEST(SimulatedKeyboard, KeyWordsOfCharactersAndAltKeys) {
    // The high byte is the scan code and the low byte the character. Character 3 is Ctrl-C on the
    // C key, and Alt keys have no character, so their low byte is 0.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {KeyFor('a'), 0x1E61},  {KeyFor('Z'), 0x2C5A}, {KeyFor('1'), 0x0231}, {KeyFor('?'), 0x353F},
        {KeyFor('\r'), 0x1C0D}, {KeyFor(3), 0x2E03},   {AltKey('x'), 0x2D00}, {AltKey('1'), 0x7800},
    };
    for (const auto& c : cases) EXPECT_EQ(c.first, c.second);
}

TEST(SimulatedTransfer, BuffersAreCopiedInAndBackInNestedOrder) {
    Reset(Config{});
    char outer[8] = "outer";
    const char name[] = "C:\\NAME";
    // Transfers work like a stack: the second buffer lies above the first and has to be ended
    // before it. Ending `outer` while `name` is still open throws.
    FarPointer a = BeginTransfer(outer, sizeof outer);
    FarPointer b = BeginTransfer(name, sizeof name);
    EXPECT_EQ(a.Segment, TransferSegment);
    EXPECT_GE(b.Offset, a.Offset + sizeof outer);
    EXPECT_EQ(ReadAsciiz(b.Segment, b.Offset), "C:\\NAME");
    FarWriteByte(a, 'O');
    EXPECT_THROW(EndTransfer(outer, sizeof outer), std::logic_error);
    EndTransfer(const_cast<char*>(name), sizeof name);  // unchanged bytes are not written back
    EndTransfer(outer, sizeof outer);
    EXPECT_STREQ(outer, "Outer");
    Registers r;
    ClearRegisters(r);
    // These defaults let Call pass a transfer buffer by its offset alone.
    EXPECT_EQ(r.ds, TransferSegment);
    EXPECT_EQ(r.es, TransferSegment);
}

TEST(SimulatedDos, MemoryChainCoversConventionalMemoryAndOwnsTheProgram) {
    Reset(Config{});
    Registers r = Call(0x21, 0x5200);
    // The segment of the first memory control block lies in the word just before the table that
    // function 52h returns.
    uint16_t mcb = PeekWord(r.es, uint16_t(r.bx - 2));
    EXPECT_EQ(mcb, FirstMcbSegment);
    uint16_t environment = PeekWord(PspSegment, 0x2C);
    bool sawPsp = false, sawEnvironment = false;
    // Follows the chain from header to header: the owner is at offset 1, the size in paragraphs at
    // 3, and the next header comes right after the block. The limit of 10 stops a chain that has
    // no 'Z' block.
    for (int blocks = 0; blocks < 10; ++blocks) {
        uint8_t type = PeekByte(mcb, 0);
        ASSERT_TRUE(type == 'M' || type == 'Z');
        uint16_t owner = PeekWord(mcb, 1);
        sawPsp |= mcb + 1 == PspSegment && owner == PspSegment;
        sawEnvironment |= mcb + 1 == environment && owner == PspSegment;
        mcb = uint16_t(mcb + 1 + PeekWord(mcb, 3));
        if (type == 'Z') break;
    }
    // After the last block the computed address must be the end of the 640 KB.
    EXPECT_EQ(mcb, 0xA000);
    EXPECT_TRUE(sawPsp && sawEnvironment);
    EXPECT_EQ(ReadAsciiz(PspSegment - 1, 8, 8), "QUORVA");
    Registers free;
    ClearRegisters(free);
    free.ah = 0x49;
    Interrupt(0x21, free);  // ES = TransferSegment, inside the program: no block starts there
    EXPECT_TRUE(free.flags & CarryFlag);
    // Error 9 is DOS's "invalid memory block address".
    EXPECT_EQ(free.ax, 9);
    ClearRegisters(free);
    free.ah = 0x49;
    free.es = environment;
    Interrupt(0x21, free);
    EXPECT_FALSE(free.flags & CarryFlag);
    // A freed block stays in the chain with owner 0 in its header.
    EXPECT_EQ(PeekWord(uint16_t(environment - 1), 1), 0);
}

TEST(SimulatedDos, BlocksAddedToTheChainFollowTheProgram) {
    Reset(Config{});
    // The owner FFFFh makes the block own itself, as a program's PSP does; its header below must
    // hold the block's own segment.
    uint16_t psp = AddMemoryBlock(0x100, 0xFFFF);
    uint16_t data = AddMemoryBlock(0x20, psp);
    EXPECT_EQ(psp, FreeMcbSegment + 1);
    // The second block follows after 100h paragraphs and one more for its own header.
    EXPECT_EQ(data, psp + 0x101);
    EXPECT_EQ(PeekByte(psp - 1, 0), 'M');
    EXPECT_EQ(PeekWord(psp - 1, 1), psp);
    EXPECT_EQ(PeekWord(data - 1, 1), psp);
    uint16_t free = uint16_t(data + 0x20);
    EXPECT_EQ(PeekByte(free, 0), 'Z');
    EXPECT_EQ(PeekWord(free, 1), 0);
    EXPECT_EQ(free + 1 + PeekWord(free, 3), 0xA000);
    // A block of exactly the remaining size takes over the final 'Z' header, leaving no free block
    // behind, so even one more paragraph is refused.
    uint16_t rest = PeekWord(free, 3);
    EXPECT_THROW(AddMemoryBlock(uint16_t(rest + 1), 0x1234), std::invalid_argument);
    uint16_t last = AddMemoryBlock(rest, 0x1234);
    EXPECT_EQ(PeekByte(last - 1, 0), 'Z');
    EXPECT_EQ(PeekWord(last - 1, 1), 0x1234);
    EXPECT_THROW(AddMemoryBlock(1, 0x1234), std::invalid_argument);
}

TEST(SimulatedDos, ProcessServices) {
    Config config;
    config.commandTail = " /U";
    Reset(config);
    EXPECT_EQ(Call(0x21, 0x6200).bx, PspSegment);
    Call(0x21, 0x5000, 0x1234);
    EXPECT_EQ(Call(0x21, 0x5100).bx, 0x1234);
    // The tail is stored with its length at 80h, the text from 81h and a carriage return after it,
    // here at 84h.
    EXPECT_EQ(PeekByte(PspSegment, 0x80), 3);
    EXPECT_EQ(ReadAsciiz(PspSegment, 0x81, 3), " /U");
    EXPECT_EQ(PeekByte(PspSegment, 0x84), 0x0D);
    Registers r = Call(0x21, 0x2F00);
    // Until a program sets its own, the disk transfer area is at offset 80h of the PSP, over the
    // command tail.
    EXPECT_EQ(r.es, PspSegment);
    EXPECT_EQ(r.bx, 0x80);
    // ES:BX points at DOS's in-use flag, which is 0 while no DOS call is running.
    r = Call(0x21, 0x3400);
    EXPECT_EQ(PeekByte(r.es, r.bx), 0);
    EXPECT_EQ(Call(0x21, 0x3300).dl, 0);
    Call(0x21, 0x3301, 0, 0, 1);
    EXPECT_TRUE(BreakChecking());
    EXPECT_EQ(Call(0x21, 0x3300).dl, 1);
}

TEST(SimulatedDos, VectorsAreReadAndWrittenInTheTable) {
    Reset(Config{});
    Registers r = Call(0x21, 0x3509);
    EXPECT_EQ(r.es, BiosStubSegment);
    EXPECT_EQ(r.bx, 0x1000 + 9 * 4);
    ClearRegisters(r);
    r.ax = 0x2509;
    r.ds = 0x1234;
    r.dx = 0x5678;
    Interrupt(0x21, r);
    // Vector 9 lies at 9 * 4 = 24h in segment 0, offset word first and segment word after it.
    EXPECT_EQ(PeekWord(0, 0x24), 0x5678);
    EXPECT_EQ(PeekWord(0, 0x26), 0x1234);
    r = Call(0x21, 0x3509);
    EXPECT_EQ(r.es, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
}

TEST(SimulatedDos, ProgramEndsAreThrown) {
    Reset(Config{});
    // A call that ends the program can't return to its caller, so the simulation throws; reaching
    // FAIL means that it came back.
    try {
        Call(0x21, 0x4C07);
        FAIL();
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.code, 7);
        EXPECT_FALSE(end.resident);
    }
    try {
        Call(0x21, 0x3100, 0, 0, 0x0123);
        FAIL();
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.code, 0);
        EXPECT_TRUE(end.resident);
        // The resident end carries the paragraphs to keep from DX; the exit code is in AL, as for
        // 4Ch.
        EXPECT_EQ(end.paragraphs, 0x0123);
    }
}

TEST(SimulatedDos, InterruptFlagShowsInTheReturnedFlags) {
    Reset(Config{});
    EXPECT_TRUE(Call(0x10, 0x0F00).flags & InterruptFlag);
    DisableInterrupts();
    EXPECT_FALSE(InterruptsEnabled());
    EXPECT_FALSE(Call(0x10, 0x0F00).flags & InterruptFlag);
    EnableInterrupts();
    EXPECT_TRUE(InterruptsEnabled());
}

// `error` is 0 where the change must succeed. `current` is written as DOS reports it, without
// drive or leading backslash, so the root is empty.
struct DirectoryCase {
    const char* change;
    uint16_t error;
    const char* current;
};

TEST(SimulatedDos, CurrentDirectoryChangesLikeDos) {
    TempFolder drive;
    drive.MakeFolder("Guides/Sub");
    drive.Write("FILE.TXT", "x");
    Config config;
    config.driveC = drive.Path();
    const DirectoryCase cases[] = {
        {"GUIDES", 0, "GUIDES"},       {"guides\\sub", 0, "GUIDES\\SUB"},
        {"C:\\GUIDES\\", 0, "GUIDES"}, {"\\", 0, ""},
        {"GUIDES\\..", 0, ""},         {"NOWHERE", 3, ""},
        {"FILE.TXT", 3, ""},           {"C:\\", 0, ""},
    };
    for (const DirectoryCase& c : cases) {
        // Starts every case from the root again, so a relative path doesn't depend on the case
        // before and a failed change must leave the root current.
        Reset(config);
        char path[64];
        strcpy(path, c.change);
        FarPointer p = BeginTransfer(path, sizeof path);
        Registers r = Call(0x21, 0x3B00, 0, 0, p.Offset);
        EXPECT_EQ((r.flags & CarryFlag) ? r.ax : 0, c.error) << c.change;
        char current[64] = {};
        // The path's transfer is still open here, so this one has to be ended first.
        FarPointer q = BeginTransfer(current, sizeof current);
        ClearRegisters(r);
        r.ah = 0x47;
        r.si = q.Offset;
        Interrupt(0x21, r);
        EndTransfer(current, sizeof current);
        EndTransfer(path, sizeof path);
        EXPECT_STREQ(current, c.current) << c.change;
    }
}

TEST(SimulatedDos, DriveDReachesItsOwnFolderByDrivePathsOnly) {
    TempFolder c, d;
    c.MakeFolder("SUB");
    c.Write("SUB/ONE.NG", "c");
    d.Write("ONE.NG", "d");
    Config config;
    config.driveC = c.Path();
    config.currentDirectory = "SUB";
    Reset(config);
    EXPECT_EQ(HostPath("D:\\ONE.NG"), "") << "no drive D: unless configured";
    config.driveD = d.Path();
    // The new drive takes effect through Reset, which reads the configuration again.
    Reset(config);
    EXPECT_EQ(HostPath("D:\\ONE.NG"), d.Path() + "/ONE.NG");
    EXPECT_EQ(HostPath("d:one.ng"), d.Path() + "/ONE.NG") << "C:'s current directory does not apply to D:";
    EXPECT_EQ(HostPath("ONE.NG"), c.Path() + "/SUB/ONE.NG") << "paths without a drive stay on C:";
    EXPECT_EQ(HostPath("E:\\ONE.NG"), "");
    char path[] = "D:\\";
    FarPointer p = BeginTransfer(path, sizeof path);
    Registers r = Call(0x21, 0x3B00, 0, 0, p.Offset);
    EndTransfer(path, sizeof path);
    EXPECT_TRUE(r.flags & CarryFlag) << "the current directory stays on C:";
}

TEST(SimulatedDos, HostNamesReadOnDosAsTheConfigurationSays) {
    const std::string host = "B\303\274cher.ng", dos = "B\232CHER.NG";  // u diaeresis: UTF-8, code page 437
    TempFolder c;
    c.Write(host, "x");
    Config config;
    config.driveC = c.Path();
    Reset(config);
    // Letter case is ignored for the ASCII letters, while the two bytes of the u diaeresis have to
    // match exactly.
    EXPECT_EQ(HostPath("B\303\274CHER.NG"), c.Path() + "/" + host) << "byte for byte by default";
    config.dosNameOf = [&](const std::string& name) { return name == host ? dos : name; };
    Reset(config);
    EXPECT_EQ(HostPath("C:\\" + dos), c.Path() + "/" + host);
    // Once a DOS name is configured, the file answers to that one and no longer to its host
    // spelling.
    EXPECT_EQ(HostPath("B\303\274CHER.NG"), "");
}

TEST(SimulatedDos, WritingZeroBytesCutsTheFileAndHandlesRunOut) {
    TempFolder drive;
    drive.Write("DATA.BIN", "0123456789");
    Config config;
    config.driveC = drive.Path();
    Reset(config);
    char name[] = "DATA.BIN";
    FarPointer p = BeginTransfer(name, sizeof name);
    Registers r = Call(0x21, 0x3D02, 0, 0, p.Offset);
    ASSERT_FALSE(r.flags & CarryFlag);
    uint16_t handle = r.ax;
    // Handles 0 to 4 are the standard devices, so the first file gets 5.
    EXPECT_EQ(handle, 5);
    Call(0x21, 0x4200, handle, 0, 4);
    // CX=0 writes nothing and sets the file's end at the current position, so four of the ten
    // bytes stay.
    Call(0x21, 0x4000, handle, 0, p.Offset);
    Call(0x21, 0x3E00, handle);
    EXPECT_EQ(drive.Read("DATA.BIN"), "0123");
    int opened = 0;
    for (;;) {
        r = Call(0x21, 0x3D00, 0, 0, p.Offset);
        if (r.flags & CarryFlag) break;
        ++opened;
    }
    EndTransfer(name, sizeof name);
    // A process has 20 handles and five are the standard devices, which leaves 15. The next open
    // fails with error 4, too many open files.
    EXPECT_EQ(opened, 15);
    EXPECT_EQ(r.ax, 4);
    EXPECT_TRUE(Call(0x21, 0x3E00, 30).flags & CarryFlag);
}

TEST(SimulatedDos, AHostFileThatMayNotBeWrittenIsReadOnly) {
    TempFolder drive;
    drive.Write("GUIDE.NG", "0123456789");
    drive.Write("FREE.NG", "abc");
    ASSERT_EQ(chmod((drive.Path() + "/GUIDE.NG").c_str(), 0444), 0);
    Config config;
    config.driveC = drive.Path();
    Reset(config);
    char name[] = "GUIDE.NG", free[] = "FREE.NG";
    FarPointer p = BeginTransfer(name, sizeof name);
    FarPointer q = BeginTransfer(free, sizeof free);
    // Attribute 21h is read-only (01h) with archive (20h); the writable file has archive alone.
    EXPECT_EQ(Call(0x21, 0x4300, 0, 0, p.Offset).cx, 0x21) << "read-only and archive";
    EXPECT_EQ(Call(0x21, 0x4300, 0, 0, q.Offset).cx, 0x20);
    for (uint16_t mode : {0x3D01, 0x3D02}) {
        Registers r = Call(0x21, mode, 0, 0, p.Offset);
        EXPECT_TRUE(r.flags & CarryFlag) << "open for writing, mode " << (mode & 0xFF);
        EXPECT_EQ(r.ax, 5) << "access denied";
    }
    EXPECT_TRUE(Call(0x21, 0x3C00, 0, 0, p.Offset).flags & CarryFlag) << "create over it";
    EXPECT_TRUE(Call(0x21, 0x4100, 0, 0, p.Offset).flags & CarryFlag) << "delete";
    Registers r = Call(0x21, 0x3D00, 0, 0, p.Offset);
    ASSERT_FALSE(r.flags & CarryFlag) << "open for reading";
    uint16_t handle = r.ax;
    // The transfer buffer of the other file's name serves as the read target, so after EndTransfer
    // `free` starts with the four bytes read.
    r = Call(0x21, 0x3F00, handle, 4, q.Offset);
    EXPECT_FALSE(r.flags & CarryFlag);
    EXPECT_EQ(r.ax, 4);
    r = Call(0x21, 0x4000, handle, 2, q.Offset);
    EXPECT_TRUE(r.flags & CarryFlag) << "a handle opened for reading does not write";
    EXPECT_EQ(r.ax, 5);
    Call(0x21, 0x3E00, handle);
    EndTransfer(free, sizeof free);
    EndTransfer(name, sizeof name);
    EXPECT_EQ(std::string(free, 4), "0123");
    EXPECT_EQ(drive.Read("GUIDE.NG"), "0123456789");
    chmod((drive.Path() + "/GUIDE.NG").c_str(), 0644);
}

TEST(SimulatedDos, TheMemoryFileIsReadWrittenAndSoughtWithoutTheHostFolder) {
    TempFolder drive;
    drive.Write("GUIDE.NG", "host");
    Config config;
    config.driveC = drive.Path();
    Reset(config);
    const uint8_t bytes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The name is given in lower case and opened in upper case, so the match must ignore case.
    SetMemoryFile("c:\\guide.ng", bytes, sizeof bytes);
    char name[] = "C:\\GUIDE.NG";
    char buffer[16] = {};
    FarPointer p = BeginTransfer(name, sizeof name);
    FarPointer b = BeginTransfer(buffer, sizeof buffer);
    Registers r = Call(0x21, 0x3D02, 0, 0, p.Offset);
    ASSERT_FALSE(r.flags & CarryFlag);
    uint16_t handle = r.ax;
    r = Call(0x21, 0x4202, handle, 0, 0);
    EXPECT_EQ(r.ax, 10) << "the end of the memory file, not of the host file";
    // The offset FFFFFFFFh counts as -1 from the start.
    r = Call(0x21, 0x4200, handle, 0xFFFF, 0xFFFF);
    EXPECT_TRUE(r.flags & CarryFlag) << "no position before the start";
    Call(0x21, 0x4200, handle, 0, 6);
    // From position 6 of 10 bytes, a request for 16 gives the four that are left. The buffer was
    // zeroed, so the text read back ends after them.
    r = Call(0x21, 0x3F00, handle, 16, b.Offset);
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(std::string(ReadAsciiz(b.Segment, b.Offset)), "6789");
    r = Call(0x21, 0x3F00, handle, 16, b.Offset);
    EXPECT_EQ(r.ax, 0) << "nothing past the end";
    // Position 12 lies two bytes past the end. The one-byte write makes the file 13 long, and
    // reading from 8 then gives '8', '9', 0, 0, 'x'.
    Call(0x21, 0x4200, handle, 0, 12);
    PokeByte(b.Segment, b.Offset, 'x');
    r = Call(0x21, 0x4000, handle, 1, b.Offset);
    EXPECT_EQ(r.ax, 1);
    Call(0x21, 0x4200, handle, 0, 8);
    r = Call(0x21, 0x3F00, handle, 16, b.Offset);
    ASSERT_EQ(r.ax, 5) << "a write past the end fills the gap with zeros";
    EXPECT_EQ(PeekByte(b.Segment, uint16_t(b.Offset + 1)), '9');
    EXPECT_EQ(PeekByte(b.Segment, uint16_t(b.Offset + 2)), 0);
    EXPECT_EQ(PeekByte(b.Segment, uint16_t(b.Offset + 3)), 0);
    EXPECT_EQ(PeekByte(b.Segment, uint16_t(b.Offset + 4)), 'x');
    Call(0x21, 0x4200, handle, 0, 3);
    Call(0x21, 0x4000, handle, 0, b.Offset);
    EXPECT_EQ(Call(0x21, 0x4202, handle, 0, 0).ax, 3) << "writing zero bytes cuts the file";
    EXPECT_FALSE(Call(0x21, 0x3E00, handle).flags & CarryFlag);
    EXPECT_EQ(drive.Read("GUIDE.NG"), "host") << "the host file is left alone";
    EXPECT_EQ(HostPath("C:\\GUIDE.NG"), drive.Path() + "/GUIDE.NG") << "other services see the host folder";
    // AL=0 opens the file for reading, so the write below must fail even though the memory file
    // itself can be written.
    r = Call(0x21, 0x3D00, 0, 0, p.Offset);
    ASSERT_FALSE(r.flags & CarryFlag);
    EXPECT_TRUE(Call(0x21, 0x4000, r.ax, 1, b.Offset).flags & CarryFlag) << "opened for reading only";
    Call(0x21, 0x3E00, r.ax);
    SetMemoryFile("", nullptr, 0);
    r = Call(0x21, 0x3D00, 0, 0, p.Offset);
    ASSERT_FALSE(r.flags & CarryFlag);
    // The host file's content "host" is four bytes long, which tells it from the memory file, now
    // cut to three.
    EXPECT_EQ(Call(0x21, 0x3F00, r.ax, 16, b.Offset).ax, 4) << "removed: the host file again";
    Call(0x21, 0x3E00, r.ax);
    EndTransfer(buffer, sizeof buffer);
    EndTransfer(name, sizeof name);
    // This configuration sets no folder for drive C:, so the open below can succeed through the
    // memory file alone.
    Reset(Config{});
    SetMemoryFile("C:\\GUIDE.NG", bytes, sizeof bytes);
    char other[] = "C:\\GUIDE.NG";
    p = BeginTransfer(other, sizeof other);
    r = Call(0x21, 0x3D00, 0, 0, p.Offset);
    EndTransfer(other, sizeof other);
    EXPECT_FALSE(r.flags & CarryFlag) << "no host folder needed";
    Reset(Config{});
    p = BeginTransfer(other, sizeof other);
    EXPECT_TRUE(Call(0x21, 0x3D00, 0, 0, p.Offset).flags & CarryFlag) << "Reset removes it";
    EndTransfer(other, sizeof other);
}

TEST(SimulatedDos, StandardOutputIsCollected) {
    Reset(Config{});
    char text[] = "banner\r\n";
    // The eight bytes leave out the terminating NUL. Handle 1 is standard output, whose text is
    // collected rather than written to a file.
    FarPointer p = BeginTransfer(text, 8);
    Registers r = Call(0x21, 0x4000, 1, 8, p.Offset);
    EndTransfer(text, 8);
    EXPECT_EQ(r.ax, 8);
    EXPECT_EQ(StandardOutput(), "banner\r\n");
}

}  // namespace
