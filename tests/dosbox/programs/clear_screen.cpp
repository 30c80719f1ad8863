// CLRSCR: clears the visible text page (attribute 07h) and puts the cursor in its top left corner through the BIOS,
// as the shell's CLS does. The DOSBox-X machine of the tests runs it for CLS, which crashes that emulator now and then.
#include "platform/machine.h"

namespace {
enum : uint16_t { BiosData = 0x40 };
}  // namespace

int main() {
    uint8_t lastRow = FarReadByte(MakeFar(BiosData, 0x84));
    if (lastRow < 24) lastRow = 24;
    Registers r;
    ClearRegisters(r);
    r.ax = 0x0600;
    r.bh = 0x07;
    r.dh = lastRow;
    r.dl = uint8_t(FarReadWord(MakeFar(BiosData, 0x4A)) - 1);
    Interrupt(0x10, r);
    ClearRegisters(r);
    r.ah = 0x02;
    r.bh = FarReadByte(MakeFar(BiosData, 0x62));
    Interrupt(0x10, r);
    return 0;
}
