// The simulated video BIOS (INT 10h) and the video part of the BIOS data area.
#include <stdexcept>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
// Offsets into the BIOS data area at segment 40h. Mode, page, cursor and row count live there
// rather than in Pc, so a program that peeks at these bytes and one that asks INT 10h get the same
// answer.
enum : uint16_t {
    ModeByte = 0x49,
    ColumnsWord = 0x4A,
    PageLengthWord = 0x4C,
    PageStartWord = 0x4E,
    CursorWords = 0x50,
    CursorShapeWord = 0x60,
    ActivePageByte = 0x62,
    CrtcPortWord = 0x63,
    RowsByte = 0x84,
    CharHeightWord = 0x85,
    EgaInfoByte = 0x87,
    EquipmentWord = 0x10,
};

bool IsVga() { return Pc.config.adapter == Adapter::VgaColour || Pc.config.adapter == Adapter::VgaMono; }
bool IsMcga() { return Pc.config.adapter == Adapter::McgaColour || Pc.config.adapter == Adapter::McgaMono; }
// An MCGA counts as having no EGA BIOS here, yet it keeps the rows and character height fields, so
// code that reads or writes those fields must use this wider test.
bool HasFontInformation() { return HasEgaBios() || IsMcga(); }

// The code INT 10h AH=1Ah answers. A configured value of 0 or more wins over the adapter's own; a
// negative result means the function is absent and leaves the caller's registers alone.
int DisplayCode() {
    if (Pc.config.displayCode >= 0) return Pc.config.displayCode;
    switch (Pc.config.adapter) {
    case Adapter::VgaColour: return 0x08;
    case Adapter::VgaMono: return 0x07;
    case Adapter::McgaColour: return 0x0C;
    case Adapter::McgaMono: return 0x0B;
    default: return -1;
    }
}

// The cell height that gives 25 rows: 350 lines / 14 on an EGA, 400 / 16 otherwise.
uint8_t FullCharHeight() {
    if (Pc.config.adapter == Adapter::EgaColour || Pc.config.adapter == Adapter::EgaMono) return 14;
    return 16;
}

uint8_t ColumnsOf(uint8_t mode) {
    return (mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13) ? 40 : 80;
}

bool TextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

// The BIOS byte holds the row count less one, so 24 means 25 rows. A zero byte, or an adapter
// without the field, counts as 25.
uint8_t Rows() { return HasFontInformation() && PeekByte(0x40, RowsByte) ? uint8_t(PeekByte(0x40, RowsByte) + 1) : 25; }

// Derives the page length and the start of the active page from the mode, rows and active page
// bytes, so it has to run after any of them changes.
void UpdatePageLength() {
    uint8_t mode = PeekByte(0x40, ModeByte);
    // Text pages are rounded up to 256 bytes: 25 rows of 80 columns take 4000 bytes (0FA0h) and
    // give 1000h, 50 rows take 8000 and give 2000h.
    uint16_t length = TextMode(mode) ? uint16_t((Rows() * ColumnsOf(mode) * 2 + 0xFF) & ~0xFF) : 0x4000;
    PokeWord(0x40, PageLengthWord, length);
    PokeWord(0x40, PageStartWord, uint16_t(PeekByte(0x40, ActivePageByte) * length));
}

void ClearVideoMemory(uint16_t segment) {
    // Fills 32 KB, not just the visible page, with spaces (20h) in attribute 07h.
    for (uint32_t offset = 0; offset < 0x8000; offset += 2) PokeWord(segment, uint16_t(offset), 0x0720);
}

// The active page and the rows byte are written before UpdatePageLength reads them; a mode set
// thus always ends on page 0 with page start 0 and, where the field exists, 25 rows.
void SetMode(uint8_t mode, bool clear) {
    PokeByte(0x40, ModeByte, mode);
    PokeWord(0x40, ColumnsWord, ColumnsOf(mode));
    PokeByte(0x40, ActivePageByte, 0);
    for (uint16_t page = 0; page < 8; ++page) PokeWord(0x40, uint16_t(CursorWords + page * 2), 0);
    PokeWord(0x40, CursorShapeWord, mode == 7 ? 0x0B0C : 0x0607);
    if (HasFontInformation()) {
        PokeByte(0x40, RowsByte, 24);
        PokeWord(0x40, CharHeightWord, FullCharHeight());
    }
    UpdatePageLength();
    if (clear && TextMode(mode)) ClearVideoMemory(mode == 7 ? MonoTextSegment : ColourTextSegment);
}

// INT 10h AX=1112h: the 8x8 font gives 43 rows on an EGA (350 lines) and 50 on a VGA (400 lines).
void LoadSmallFont() {
    if (!HasEgaBios() || !TextMode(PeekByte(0x40, ModeByte)) || ColumnsOf(PeekByte(0x40, ModeByte)) != 80) return;
    // Stored less one, as Rows() expects; the page length must follow, because the taller screen
    // needs longer pages.
    PokeByte(0x40, RowsByte, IsVga() ? 49 : 42);
    PokeWord(0x40, CharHeightWord, 8);
    UpdatePageLength();
}

void SetPage(uint8_t page) {
    // The data area has cursor words for eight pages only, so a higher number leaves the current
    // page in place.
    if (page > 7) return;
    PokeByte(0x40, ActivePageByte, page);
    UpdatePageLength();
}
}  // namespace

bool MonochromeAdapter() {
    switch (Pc.config.adapter) {
    case Adapter::Mda:
    case Adapter::Hercules:
    case Adapter::EgaMono:
    case Adapter::McgaMono:
    case Adapter::VgaMono: return true;
    default: return false;
    }
}

bool HasEgaBios() {
    switch (Pc.config.adapter) {
    case Adapter::EgaColour:
    case Adapter::EgaMono:
    case Adapter::VgaColour:
    case Adapter::VgaMono: return true;
    default: return false;
    }
}

uint16_t PageLength() { return PeekWord(0x40, PageLengthWord); }

// The segment where the screen functions below look for text. With a multitasker that is its
// shadow buffer, whatever the mode or page.
uint16_t VisibleSegment() {
    if (Pc.config.multitasker) return Pc.config.shadowSegment;
    uint16_t base = PeekByte(0x40, ModeByte) == 7 ? MonoTextSegment : ColourTextSegment;
    // The page start is in bytes and a segment counts 16 of them: page 1 of an 80x25 screen starts
    // at 1000h, which adds 100h to the base.
    return uint16_t(base + PeekWord(0x40, PageStartWord) / 16);
}

// Sets the state the configuration asks for. SetMode clears the page, cursor positions and rows,
// so the configured ones have to be applied after it.
void ResetVideo() {
    const Config& c = Pc.config;
    bool mono = MonochromeAdapter();
    uint8_t mode = uint8_t(c.mode >= 0 ? c.mode : (mono ? 7 : 3));
    // Bits 4 and 5 of the equipment word give the initial video mode: 30h for monochrome, 20h for
    // 80-column colour.
    PokeWord(0x40, EquipmentWord, mono ? 0x0030 : 0x0020);
    PokeWord(0x40, CrtcPortWord, (mono && c.adapter != Adapter::McgaMono) ? 0x3B4 : 0x3D4);
    if (HasEgaBios()) PokeByte(0x40, EgaInfoByte, mono ? 0x62 : 0x60);
    SetMode(mode, true);
    if (c.rows != 25) {
        bool fits =
            TextMode(mode) && ColumnsOf(mode) == 80 && HasEgaBios() && (c.rows == 43 || (c.rows == 50 && IsVga()));
        if (!fits) throw std::invalid_argument("this adapter and mode cannot show that many rows");
        // The page length is still that of 25 rows at this point; SetPage below recalculates it
        // for the new count.
        PokeByte(0x40, RowsByte, uint8_t(c.rows - 1));
        PokeWord(0x40, CharHeightWord, 8);
        if (c.rows == 43) PokeByte(0x40, EgaInfoByte, uint8_t(PeekByte(0x40, EgaInfoByte) | 1));
    }
    SetPage(c.page);
    if (c.cursorShape) PokeWord(0x40, CursorShapeWord, c.cursorShape);
    // Row in the high byte, column in the low byte, both counted from 0.
    PokeWord(0x40, uint16_t(CursorWords + c.page * 2), uint16_t(c.cursorRow << 8 | c.cursorColumn));
    if (c.multitasker) ClearVideoMemory(c.shadowSegment);
}

void VideoInterrupt(Registers& r) {
    switch (r.ah) {
    // Bit 7 of AL asks for the mode without clearing the screen and is not part of the mode
    // number.
    case 0x00: SetMode(r.al & 0x7F, !(r.al & 0x80)); break;
    case 0x01: PokeWord(0x40, CursorShapeWord, r.cx); break;
    case 0x02:
        if (r.bh < 8) PokeWord(0x40, uint16_t(CursorWords + r.bh * 2), r.dx);
        break;
    case 0x03:
        r.cx = PeekWord(0x40, CursorShapeWord);
        r.dx = PeekWord(0x40, uint16_t(CursorWords + (r.bh & 7) * 2));
        break;
    case 0x05: SetPage(r.al); break;
    case 0x0F:
        r.al = PeekByte(0x40, ModeByte);
        r.ah = uint8_t(PeekWord(0x40, ColumnsWord));
        r.bh = PeekByte(0x40, ActivePageByte);
        break;
    case 0x11:
        if (r.al == 0x12 || r.al == 0x02) LoadSmallFont();
        // Answers with the character height in CX, the rows less one in DL and a font pointer in
        // ES:BP.
        if (r.al == 0x30 && HasFontInformation()) {
            r.cx = PeekWord(0x40, CharHeightWord);
            r.dl = PeekByte(0x40, RowsByte);
            r.es = BiosStubSegment;
            r.bp = 0xFA6E;
        }
        break;
    case 0x12:
        // Without an EGA BIOS the registers come back untouched; a caller that asked with BL=10h
        // finds it still 10h and knows there is none.
        if (!HasEgaBios()) break;
        if (r.bl == 0x10) {
            r.bh = MonochromeAdapter() ? 1 : 0;
            r.bl = 3;
            r.ch = 0;
            r.cl = MonochromeAdapter() ? 0x0B : 0x09;
        } else if (r.bl == 0x20) {
            Pc.alternatePrintScreen = true;
        }
        break;
    case 0x1A:
        if (r.al == 0x00 && DisplayCode() >= 0) {
            // AL=1Ah is the sign that the function exists; callers test it before they trust BL.
            r.al = 0x1A;
            r.bl = uint8_t(DisplayCode());
            r.bh = 0;
        }
        break;
    case 0xFE:
        // Gives the address of the shadow buffer in ES:DI. Without a multitasker ES:DI stays what
        // the caller passed, which means the real screen is in use.
        if (Pc.config.multitasker) {
            r.es = Pc.config.shadowSegment;
            r.di = 0;
        }
        break;
    default: break;
    }
}

uint8_t ScreenRows() { return Rows(); }
uint8_t ScreenColumns() { return uint8_t(PeekWord(0x40, ColumnsWord)); }

// Rows count from 1 here, unlike the BIOS cursor position. Only the character bytes, at even
// offsets, are collected.
std::string ScreenRow(uint8_t row) {
    std::string text;
    uint16_t segment = VisibleSegment();
    for (uint8_t column = 0; column < ScreenColumns(); ++column) {
        text += char(PeekByte(segment, uint16_t(((row - 1) * ScreenColumns() + column) * 2)));
    }
    return text;
}

uint8_t ScreenAttribute(uint8_t column, uint8_t row) {
    // Column and row both count from 1 and the attribute follows its character: column 3 of row 2
    // on 80 columns is (80 + 2) * 2 + 1 = 165.
    return PeekByte(VisibleSegment(), uint16_t(((row - 1) * ScreenColumns() + column - 1) * 2 + 1));
}

std::vector<std::string> ScreenText() {
    std::vector<std::string> rows;
    for (uint8_t row = 1; row <= ScreenRows(); ++row) rows.push_back(ScreenRow(row));
    return rows;
}

// Both cursor functions read the word of the active page and return the BIOS's own count from 0.
uint8_t CursorColumn() { return PeekByte(0x40, uint16_t(CursorWords + PeekByte(0x40, ActivePageByte) * 2)); }
uint8_t CursorRow() { return PeekByte(0x40, uint16_t(CursorWords + PeekByte(0x40, ActivePageByte) * 2 + 1)); }
uint16_t CursorShape() { return PeekWord(0x40, CursorShapeWord); }
uint8_t CurrentMode() { return PeekByte(0x40, ModeByte); }
bool AlternatePrintScreenSelected() { return Pc.alternatePrintScreen; }

}  // namespace SimulatedPc
