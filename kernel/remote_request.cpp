// Asking a resident copy, found through its PSP, to carry out a request: a far call of its RemoteEntry.
#include "kernel/kernel_block.h"
#include "platform/machine.h"
#include "kernel/resident_search.h"

namespace {
enum : uint16_t { RemoteEntryPointerOffset = 0x73 };
}  // namespace

uint32_t RemoteRequest(TextRef signature, uint16_t code) {
    uint16_t psp;
    if (!FindResident(signature, psp)) return 1;
    uint32_t entry = (uint32_t(FarReadWord(MakeFar(psp, RemoteEntryPointerOffset + 2))) << 16) |
                     FarReadWord(MakeFar(psp, RemoteEntryPointerOffset));
    return CallRemoteEntry(entry, code);
}
