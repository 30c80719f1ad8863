// Far access to the kernel block and the kernel's routines, wherever the kernel lives.
#include <stdint.h>
#include "kernel/kernel_block.h"

uint16_t KernelSegment = CodeSegment();

// KernelBlock starts the kernel's segment on DOS; on the host its fields' offsets are taken from the record itself.
FarPointer KernelField(const void* field) {
    return MakeFar(KernelSegment, uint16_t(uintptr_t(field) - uintptr_t(&KernelBlock)));
}

FarPointer KernelRoutine(void (*routine)()) {
    return MakeFar(KernelSegment, uint16_t(reinterpret_cast<uintptr_t>(routine)));
}
FarPointer CodeAddress(const void* routine) { return MakeFar(CodeSegment(), uint16_t(uintptr_t(routine))); }

uint16_t KernelWord(const void* field) { return FarReadWord(KernelField(field)); }
void SetKernelWord(const void* field, uint16_t value) { FarWriteWord(KernelField(field), value); }

void SetKernelFlag(uint16_t flag) {
    DisableInterrupts();
    SetKernelWord(&KernelBlock.Flags, KernelWord(&KernelBlock.Flags) | flag);
    EnableInterrupts();
}

bool KernelFlag(uint16_t flag) { return (KernelWord(&KernelBlock.Flags) & flag) != 0; }
