// Where this program's memory begins, where its resident part ends and where its heap lies, as far pointers.
#include "kernel/kernel_block.h"
#include "kernel/kernel_entries.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "startup/command_line.h"

MemoryLandmarks ProgramLandmarks() {
    uint16_t data = DataSegment();
    return MemoryLandmarks{MakeFar(ProgramPsp(), 0), KernelEntries.ResidentBoundary,
                           MakeFar(data, uint16_t(uintptr_t(HeapBase()))),
                           MakeFar(data, uint16_t(uintptr_t(HeapTop())))};
}
