// Reading and setting an interrupt vector through DOS.
#include "runtime/vectors.h"

// DOS returns the vector in ES:BX; SetInterruptVector passes it in DS:DX, so a saved result can be
// handed back as it is.
FarPointer GetInterruptVector(uint8_t vector) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x35;
    r.al = vector;
    Interrupt(0x21, r);
    return MakeFar(r.es, r.bx);
}

void SetInterruptVector(uint8_t vector, FarPointer handler) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x25;
    r.al = vector;
    r.ds = handler.Segment;
    r.dx = handler.Offset;
    Interrupt(0x21, r);
}
