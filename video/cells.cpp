// Direct reads and writes of text cells in video memory, each access inside a retrace on a CGA.
#include "video/video.h"

namespace {

// Cell positions become far pointers, and characters, attributes or whole cells are then moved
// between them and the program's data. VideoState.SnowCheck picks the path of an access: when it
// is zero the memory is read or written directly, otherwise each byte or word waits for a retrace
// with interrupts off. DetectVideo sets that flag, so it has to run before anything is drawn here.
const uint16_t CgaStatusPort = 0x3DA;

// Called with interrupts disabled: returns inside a vertical retrace or at the start of a horizontal one.
void WaitRetrace() {
    if (InPort(CgaStatusPort) & 0x08) return;
    // A horizontal retrace already under way may be almost over, so it is left to pass; the second
    // loop then catches the next one at its start.
    while (InPort(CgaStatusPort) & 0x01) {
    }
    while (!(InPort(CgaStatusPort) & 0x01)) {
    }
}

void WriteByte(FarPointer p, uint8_t value) {
    if (!VideoState.SnowCheck) {
        FarWriteByte(p, value);
        return;
    }
    // An interrupt between the end of the wait and the write could use up the retrace, and the
    // write would fall into the visible part of the line.
    DisableInterrupts();
    WaitRetrace();
    FarWriteByte(p, value);
    EnableInterrupts();
}

void WriteWord(FarPointer p, uint16_t value) {
    if (!VideoState.SnowCheck) {
        FarWriteWord(p, value);
        return;
    }
    DisableInterrupts();
    WaitRetrace();
    FarWriteWord(p, value);
    EnableInterrupts();
}

FarPointer Advance(FarPointer p, uint16_t bytes) { return MakeFar(p.Segment, uint16_t(p.Offset + bytes)); }

}  // namespace

FarPointer CellAddress(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row) {
    // Two bytes per cell: column 3, row 2 at width 80 gives (80 + 2) * 2 = offset 164 from the
    // screen pointer.
    return Advance(screen, uint16_t(((row - 1) * rowWidth + (column - 1)) * 2));
}

void PutString(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, uint8_t attribute, TextRef text) {
    FarPointer p = CellAddress(screen, rowWidth, column, row);
    // The attribute goes into the high byte, which lies at the odd address: 'A' (41h) with
    // attribute 1Fh is written as 1F41h.
    for (uint8_t i = 0; i < text.Length(); ++i, p = Advance(p, 2))
        WriteWord(p, uint16_t(uint8_t(text[i]) | attribute << 8));
}

void PutChars(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, TextRef text) {
    FarPointer p = CellAddress(screen, rowWidth, column, row);
    for (uint8_t i = 0; i < text.Length(); ++i, p = Advance(p, 2)) WriteByte(p, uint8_t(text[i]));
}

void PutAttr(FarPointer screen, uint8_t rowWidth, uint8_t column, uint8_t row, uint8_t attribute, uint16_t count) {
    // Starting one byte into the cell and stepping by two touches the attributes and leaves the
    // characters alone.
    FarPointer p = Advance(CellAddress(screen, rowWidth, column, row), 1);
    for (uint16_t i = 0; i < count; ++i, p = Advance(p, 2)) WriteByte(p, attribute);
}

void CopyFromScreen(FarPointer source, void* destination, uint16_t cells) {
    if (!VideoState.SnowCheck) {
        CopyFromFar(destination, source, uint16_t(cells * 2));
        return;
    }
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (uint16_t i = 0; i < cells; ++i, source = Advance(source, 2)) {
        DisableInterrupts();
        WaitRetrace();
        uint16_t cell = FarReadWord(source);
        // Interrupts come back on before the cell is stored, so they stay off only for the wait
        // and the read.
        EnableInterrupts();
        out[i] = cell;
    }
}

void CopyToScreen(const void* source, FarPointer destination, uint16_t cells) {
    if (!VideoState.SnowCheck) {
        CopyToFar(destination, source, uint16_t(cells * 2));
        return;
    }
    const uint16_t* in = static_cast<const uint16_t*>(source);
    for (uint16_t i = 0; i < cells; ++i, destination = Advance(destination, 2)) WriteWord(destination, in[i]);
}
