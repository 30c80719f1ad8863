// The kernel's entry points made known to the rest of the program, and the C++ ends of its far entries.
#include "kernel/kernel_block.h"
#include "kernel/kernel_entries.h"
#include "kernel/resident_search.h"
#include "runtime/files.h"

// First byte of GoResident, placed by the linker right after the resident kernel.
extern "C" char ResidentBoundary[];

void InitKernel() {
    KernelEntries.CanRemove = &KernelCanRemove;
    KernelEntries.PopDownNow = &KernelPopDownNow;
    KernelEntries.RemoteRequest = &RemoteRequest;
    KernelEntries.ResidentBoundary = CodeAddress(ResidentBoundary);
}

// Called by PopupCriticalError on DOS's stack: it must touch nothing but the I/O result.
extern "C" __attribute__((regparm(0), used)) void ReportCriticalError(uint32_t code) { SetIoResult(uint16_t(code)); }
