// Asking a resident copy, found through its PSP, to carry out a request: a far call of its RemoteEntry.
#include "kernel/kernel_block.h"
#include "platform/machine.h"
#include "kernel/resident_search.h"
#include "runtime/psp.h"

uint32_t RemoteRequest(TextRef signature, uint16_t code) {
    uint16_t psp;
    if (!FindResident(signature, psp)) return 1;
    FarPointer entry;
    CopyFromFar(&entry, PspField(psp, offsetof(Psp, RemoteEntryPointer)), sizeof entry);
    return CallRemoteEntry(uint32_t(entry.Segment) << 16 | entry.Offset, code);
}
