// Key reading through the BIOS: an extended key comes as 0 and then, at the next call, its scan code.
#include "runtime/console.h"
#include "platform/machine.h"

namespace {
bool ScanPending;
uint8_t PendingScan;

// Extended keys have character 00h, or E0h from the grey keys of an enhanced keyboard.
bool Extended(uint8_t character, uint8_t scan) { return character == 0 || (character == 0xE0 && scan != 0); }
}  // namespace

char ReadKey() {
    if (ScanPending) {
        ScanPending = false;
        return char(PendingScan);
    }
    Registers r;
    ClearRegisters(r);
    r.ah = 0x10;
    Interrupt(0x16, r);
    if (!Extended(r.al, r.ah)) return char(r.al);
    ScanPending = true;
    PendingScan = r.ah;
    return 0;
}

bool KeyPressed() {
    if (ScanPending) return true;
    Registers r;
    ClearRegisters(r);
    r.ah = 0x11;
    Interrupt(0x16, r);
    return !(r.flags & ZeroFlag);
}
