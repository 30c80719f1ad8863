// SNAP: stays resident with a keyboard hook that writes the screen to a file on F11 and the status rows seen
// during file transfers on F12 (see snapshot_hook.S). Loaded before the program under test, so that its hooks stay
// live even while that program's popup is up.
#include "tests/kernel/programs/test_io.h"

extern "C" void SnapshotHook();
extern "C" char SnapshotPrevious[];
extern "C" void SnapshotDosHook();
extern "C" char SnapshotDosPrevious[];
extern "C" char ResidentBoundary[];

int main() {
    uint16_t cs = CodeSegment();
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(SnapshotPrevious))), FarReadWord(MakeFar(0, 0x24)));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(SnapshotPrevious) + 2)), FarReadWord(MakeFar(0, 0x26)));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(SnapshotDosPrevious))), FarReadWord(MakeFar(0, 0x84)));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(SnapshotDosPrevious) + 2)), FarReadWord(MakeFar(0, 0x86)));
    DisableInterrupts();
    FarWriteWord(MakeFar(0, 0x24), uint16_t(uintptr_t(&SnapshotHook)));
    FarWriteWord(MakeFar(0, 0x26), cs);
    FarWriteWord(MakeFar(0, 0x84), uint16_t(uintptr_t(&SnapshotDosHook)));
    FarWriteWord(MakeFar(0, 0x86), cs);
    EnableInterrupts();
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3100;
    r.dx = uint16_t(cs - CurrentPsp() + (uintptr_t(ResidentBoundary) + 15) / 16);
    Interrupt(0x21, r);
    return 0;
}
