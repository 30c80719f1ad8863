// The host build's memory for the run time's heap and the simulated stub vectors of the run time's handlers.
#include "platform/runtime_platform.h"
#include "platform/host/simulated_pc.h"

namespace {
alignas(16) uint8_t HeapArea[HeapSize];
}

uint8_t* PlatformHeapArea() { return HeapArea; }
FarPointer PlatformHeapEnd() { return MakeFar(DataSegment(), SimulatedPc::ProgramHeapEndOffset); }

// Divide error, BIOS Ctrl-Break, DOS Ctrl-C and DOS critical error get a handler of their own, at F000h:2000h + the
// vector number times 4 (an IRET in the simulated ROM); every other vector of the list is only kept.
// The host build's programs never stop on Ctrl-C: the handlers that would note it are the run time's own.
FarPointer PlatformBreakHandler(uint8_t vector) { return PlatformRuntimeHandler(vector); }
uint8_t PlatformBreaksNoted() { return 0; }

FarPointer PlatformRuntimeHandler(uint8_t vector) {
    if (vector == 0x00 || vector == 0x1B || vector == 0x23 || vector == 0x24) {
        return MakeFar(SimulatedPc::BiosStubSegment, uint16_t(0x2000 + vector * 4));
    }
    return FarPointer{0, 0};
}
