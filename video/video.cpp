// Video adapter, mode, page and screen size detection; cursor shape and text mode setting.
#include "video/video.h"

// The BIOS, its data area and the CRT controller ports are questioned to fill VideoState, which
// the cell routines and the viewer's drawing then use. DetectVideo runs the steps in order and
// derives the snow check from the adapter found; InitVideo first saves the cursor shape and mode
// word. SetTextMode changes the mode and then reads mode, size and screen address again instead of
// assuming the request succeeded.
VideoStateRecord VideoState;

namespace {

// These pointers give the offset first, then the BIOS data segment: 0040:0049 here.
const FarPointer BiosMode = {0x49, 0x40};
const FarPointer BiosPageLength = {0x4C, 0x40};
const FarPointer BiosRowsLess1 = {0x84, 0x40};
const FarPointer BiosEgaControl = {0x87, 0x40};
const FarPointer BiosKeyboardFlags = {0x17, 0x40};

// Adapter codes by display combination code 00h-0Ch; 0 means "go on with the probes".
const uint8_t DisplayCodeAdapter[13] = {0,
                                        MdaAdapter,
                                        CgaAdapter,
                                        0,
                                        EgaColourAdapter,
                                        EgaMonoAdapter,
                                        0,
                                        VgaMonoAdapter,
                                        VgaColourAdapter,
                                        0,
                                        McgaColourAdapter,
                                        McgaMonoAdapter,
                                        McgaColourAdapter};

// Each call of Video clears and refills this one record, so a reference it returned shows the
// latest call's registers. Copy a value that is needed after the next call.
Registers Regs;

// INT 10h with AX, BX, CX (everything else 0); the registers after the call.
const Registers& Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
    ClearRegisters(Regs);
    Regs.ax = ax;
    Regs.bx = bx;
    Regs.cx = cx;
    Interrupt(0x10, Regs);
    return Regs;
}

// A CRT controller answers when its cursor-location-low register keeps a value written to it.
bool CrtcPresent(uint16_t indexPort) {
    OutPort(indexPort, 0x0F);
    uint8_t old = InPort(indexPort + 1);
    OutPort(indexPort + 1, 0x50);
    // The volatile counter keeps the compiler from dropping this empty delay between writing the
    // register and reading it back.
    for (volatile uint16_t i = 0; i < 0x300; i = i + 1) {
    }
    uint8_t seen = InPort(indexPort + 1);
    // The old value goes back whether or not the probe succeeds, so the cursor address of a
    // controller that is present is preserved.
    OutPort(indexPort + 1, old);
    return seen == 0x50;
}

// Rows - 1 from INT 10h AX=1130h on an EGA or VGA; 24 when the BIOS leaves DL at 0.
uint8_t FontRowsLess1() {
    uint8_t rowsLess1 = Video(0x1130).dl;
    return rowsLess1 == 0 ? 24 : rowsLess1;
}

void SetBiosByteBit0(bool on) {
    uint8_t v = FarReadByte(BiosEgaControl);
    FarWriteByte(BiosEgaControl, on ? uint8_t(v | 1) : uint8_t(v & ~1));
}

}  // namespace

uint8_t DetectAdapter() {
    const Registers& dcc = Video(0x1A00);
    // AL returns as 1Ah only if the BIOS knows this call. The bound on BL must be tested before it
    // indexes the table; a zero entry falls through to the EGA probe.
    if (dcc.al == 0x1A && dcc.bl < sizeof DisplayCodeAdapter && DisplayCodeAdapter[dcc.bl] != 0)
        return DisplayCodeAdapter[dcc.bl];
    const Registers& ega = Video(0x1200, 0x0010);
    // BL still holding the 10h passed in means that no EGA BIOS answered.
    if (ega.bl != 0x10) return ega.bh == 0 ? EgaColourAdapter : EgaMonoAdapter;
    if (Video(0x0F00).al != 7 && CrtcPresent(0x3D4)) return CgaAdapter;
    if (!CrtcPresent(0x3B4)) return NoAdapter;
    // Bit 7 of this port changes with the vertical sync on a Hercules card and stays steady on an
    // MDA, so one change within 36864 reads decides.
    uint8_t sync = InPort(0x3BA) & 0x80;
    for (uint16_t i = 0; i < 0x9000; ++i)
        if ((InPort(0x3BA) & 0x80) != sync) return HerculesAdapter;
    return MdaAdapter;
}

uint16_t ReadModeWord() {
    // The mode is copied out before FontRowsLess1 overwrites the shared registers. Mode 3 with 50
    // rows (DL = 49) gives 103h.
    uint8_t mode = Video(0x0F00).al;
    return uint16_t(mode | (FontRowsLess1() > 24 ? 0x100 : 0));
}

void LocateScreen() {
    VideoState.ActivePage = Video(0x0F00).bh;
    // The page's byte offset becomes paragraphs: page 1 of 4096 bytes adds 100h, so B800h becomes
    // B900h.
    uint16_t pageBytes = uint16_t(VideoState.ActivePage * FarReadWord(BiosPageLength));
    uint16_t segment = uint16_t(ScreenBase() + pageBytes / 16);
    // A DESQview-compatible multitasker gives a shadow buffer to write into instead.
    Registers r;
    ClearRegisters(r);
    r.ax = 0x2B01;
    r.cx = 0x4445;
    r.dx = 0x5153;
    Interrupt(0x21, r);
    // CX and DX form an invalid date for the DOS set-date call, so plain DOS answers FFh and the
    // segment stays as computed.
    if (r.al != 0xFF) {
        ClearRegisters(r);
        r.ah = 0xFE;
        r.es = segment;
        Interrupt(0x10, r);
        segment = r.es;
    }
    VideoState.Screen = MakeFar(segment, 0);
}

void ReadScreenSize() {
    VideoState.Columns = Video(0x0F00).ah;
    uint8_t rowsLess1 = 24;
    // CL goes in as 0Fh; without an EGA BIOS to change it the test fails and 25 rows are assumed.
    if (Video(0x1200, 0xFF10, 0x000F).cl < 0x0C) {
        uint8_t bios = FarReadByte(BiosRowsLess1);
        // Values outside 21 to 79 are ignored, which limits the accepted row counts to 22 through
        // 80.
        if (bios >= 21 && bios <= 79) rowsLess1 = bios;
    }
    VideoState.Rows = uint8_t(rowsLess1 + 1);
}

void DetectVideo() {
    VideoState.Adapter = DetectAdapter();
    VideoState.ModeWord = ReadModeWord();
    LocateScreen();
    ReadScreenSize();
    VideoState.SnowCheck = VideoState.Adapter == CgaAdapter;
}

void InitVideo() {
    VideoState.StartupCursor = GetCursorShape();
    VideoState.StartupMode = ReadModeWord();
    DetectVideo();
}

bool IsColourMode() {
    uint8_t mode = uint8_t(VideoState.ModeWord);
    // Only the low byte counts, so 103h is a colour mode just as 3 is.
    return mode == 1 || mode == 3;
}

void SetTextMode(uint16_t modeWord) {
    if (modeWord == VideoState.ModeWord) return;
    Video(0x0500);
    SetBiosByteBit0(false);
    Video(0x0200);
    // The cast leaves AH at 0, the BIOS call that sets a mode: 103h is requested as mode 3, and
    // its high byte then selects the 8x8 font below.
    Video(uint8_t(modeWord));
    if (modeWord >> 8) {
        Video(0x1112);
        // DL is rows less one, so 42 means 43 rows; the cursor adjustments below are for that case
        // alone.
        if (Video(0x1130).dl == 42) {
            SetBiosByteBit0(true);
            SetCursorShape(0x0600);
            Video(0x1200, 0x0020);
        }
    }
    VideoState.ModeWord = ReadModeWord();
    ReadScreenSize();
    LocateScreen();
}

uint16_t ScreenBase() { return FarReadByte(BiosMode) == 7 ? 0xB000 : 0xB800; }

uint16_t GetCursorShape() { return Video(0x0300, uint16_t(VideoState.ActivePage << 8)).cx; }

void SetCursorShape(uint16_t shape) { Video(0x0100, 0, shape); }

bool ScrollLockActive() { return (FarReadByte(BiosKeyboardFlags) & 0x10) != 0; }
