// Stand-in for the screen toolkit's video layer, linked into host tests only while that layer is not in the tree.
#include "screen/video.h"

// Sets the cursor and the text mode through interrupt 10h and moves cells to and from far screen
// memory. SetTextMode records the resulting mode, size and screen address in this shared record,
// which callers use to address the screen.
VideoStateRecord VideoState;

void SetCursorShape(uint16_t shape) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x01;
    r.cx = shape;
    Interrupt(0x10, r);
}

void SetTextMode(uint16_t modeWord) {
    if (modeWord == VideoState.ModeWord) return;
    Registers r;
    ClearRegisters(r);
    r.ax = uint8_t(modeWord);
    Interrupt(0x10, r);
    // The mode is read back, so the record holds what the video BIOS reports and not what was
    // asked for.
    ClearRegisters(r);
    r.ah = 0x0F;
    Interrupt(0x10, r);
    VideoState.ModeWord = r.al;
    VideoState.Columns = r.ah;
    VideoState.ActivePage = r.bh;
    VideoState.Rows = 25;
    VideoState.Screen = MakeFar(r.al == 7 ? 0xB000 : 0xB800, 0);
}

void PutString(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, uint8_t attribute, TextRef text) {
    // Two bytes per cell: column 80, row 25 at width 80 gives (24 * 80 + 79) * 2 = 3998.
    uint16_t at = uint16_t(screen.Offset + ((row - 1) * rowWidth + column - 1) * 2);
    for (uint8_t i = 0; i < text.Length(); ++i) {
        FarWriteByte(MakeFar(screen.Segment, uint16_t(at + i * 2)), uint8_t(text[i]));
        FarWriteByte(MakeFar(screen.Segment, uint16_t(at + i * 2 + 1)), attribute);
    }
}

void CopyFromScreen(FarPointer source, void* destination, uint16_t cells) {
    CopyFromFar(destination, source, uint16_t(cells * 2));
}

void CopyToScreen(const void* source, FarPointer destination, uint16_t cells) {
    CopyToFar(destination, source, uint16_t(cells * 2));
}
