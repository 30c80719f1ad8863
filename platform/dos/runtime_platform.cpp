// What the DOS build gives the run time: the heap placed by the linker script after the stack, and the far
// addresses of the run time's vector handlers in the code segment.
#include "platform/runtime_platform.h"

extern "C" {
extern uint8_t __heap_start[], __heap_end[];
void DivideErrorEntry();
void BreakEntry();
void CriticalErrorEntry();
void DosBreakNoteEntry();
void BiosBreakNoteEntry();
volatile uint8_t BreaksNoted;  // set by the two entries above
}

uint8_t* PlatformHeapArea() { return __heap_start; }
FarPointer PlatformHeapEnd() { return MakeFar(DataSegment(), uint16_t(uintptr_t(__heap_end))); }

FarPointer PlatformRuntimeHandler(uint8_t vector) {
    switch (vector) {
    case 0x00: return MakeFar(CodeSegment(), CodeOffset(DivideErrorEntry));
    case 0x1B:
    case 0x23: return MakeFar(CodeSegment(), CodeOffset(BreakEntry));
    case 0x24: return MakeFar(CodeSegment(), CodeOffset(CriticalErrorEntry));
    default: return FarPointer{0, 0};
    }
}

FarPointer PlatformBreakHandler(uint8_t vector) {
    return MakeFar(CodeSegment(), CodeOffset(vector == 0x23 ? DosBreakNoteEntry : BiosBreakNoteEntry));
}

uint8_t PlatformBreaksNoted() { return BreaksNoted; }
