// NOXMS: stays resident with an INT 2Fh hook that answers the XMS installation check with "no driver", so that
// a program started after it chooses EMS or the swap file while DOS still has its upper memory blocks (DOSBox
// offers upper memory only together with XMS).
#include "tests/kernel/programs/test_io.h"

extern "C" void HideXmsHook();
extern "C" char HideXmsPrevious[];
extern "C" char ResidentBoundary[];

int main() {
    uint16_t cs = CodeSegment();
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(HideXmsPrevious))), FarReadWord(MakeFar(0, 0xBC)));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(HideXmsPrevious) + 2)), FarReadWord(MakeFar(0, 0xBE)));
    DisableInterrupts();
    FarWriteWord(MakeFar(0, 0xBC), uint16_t(uintptr_t(&HideXmsHook)));
    FarWriteWord(MakeFar(0, 0xBE), cs);
    EnableInterrupts();
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3100;
    r.dx = uint16_t(cs - CurrentPsp() + (uintptr_t(ResidentBoundary) + 15) / 16);
    Interrupt(0x21, r);
    return 0;
}
