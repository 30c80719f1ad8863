// Exchanging the run time's own interrupt vectors with the live ones (going resident, and around each popup).
#include "kernel/resident_params.h"
#include "runtime/program.h"

extern "C" void SwapRuntimeVectors() {
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        Registers r;
        ClearRegisters(r);
        r.ah = 0x35;
        r.al = RuntimeVectorList[i];
        Interrupt(0x21, r);
        FarPointer live = MakeFar(r.es, r.bx);
        ClearRegisters(r);
        r.ah = 0x25;
        r.al = RuntimeVectorList[i];
        r.ds = RuntimeVectors[i].Segment;
        r.dx = RuntimeVectors[i].Offset;
        Interrupt(0x21, r);
        RuntimeVectors[i] = live;
    }
}
