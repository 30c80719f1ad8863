// SCRDUMP [FILE]: writes the visible text page to FILE (SCREEN.DAT by default): columns, rows, cursor column and
// row (0-based), then every cell as character and attribute, row by row. Sizes come from the BIOS data area.
#include "platform/machine.h"
#include "tests/dosbox/programs/guest_io.h"

namespace {
enum : uint16_t { BiosData = 0x40, MaxCells = 132 * 60 };
uint8_t Dump[4 + 2 * MaxCells];
}  // namespace

int main() {
    char name[ParameterCapacity];
    if (!Parameter(0, name)) {
        const char fallback[] = "SCREEN.DAT";
        for (unsigned i = 0; i < sizeof fallback; ++i) name[i] = fallback[i];
    }
    const uint8_t mode = FarReadByte(MakeFar(BiosData, 0x49));
    const uint16_t columns = FarReadWord(MakeFar(BiosData, 0x4A));
    const uint16_t pageStart = FarReadWord(MakeFar(BiosData, 0x4E));
    const uint8_t page = FarReadByte(MakeFar(BiosData, 0x62));
    const uint16_t cursor = FarReadWord(MakeFar(BiosData, uint16_t(0x50 + 2 * page)));
    uint16_t rows = uint16_t(FarReadByte(MakeFar(BiosData, 0x84)) + 1);
    if (rows < 25) rows = 25;
    if (columns == 0 || columns * rows > MaxCells) EndProgram(2);
    Dump[0] = uint8_t(columns);
    Dump[1] = uint8_t(rows);
    Dump[2] = uint8_t(cursor);
    Dump[3] = uint8_t(cursor >> 8);
    const uint16_t bytes = uint16_t(2 * columns * rows);
    CopyFromFar(Dump + 4, MakeFar(mode == 7 ? 0xB000 : 0xB800, pageStart), bytes);
    EndProgram(WriteGuestFile(name, Dump, uint16_t(4 + bytes)) ? 0 : 1);
}
