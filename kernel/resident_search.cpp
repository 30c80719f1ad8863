// Walking the DOS memory control block chain, upper memory included, for a PSP with our marker and signature.
#include "kernel/resident_search.h"
#include "kernel/upper_memory.h"
#include "platform/machine.h"
#include "runtime/program.h"
#include "runtime/psp.h"

namespace {

bool CarriesSignature(uint16_t psp, TextRef signature) {
    if (FarReadWord(PspField(psp, offsetof(Psp, ResidentMarker))) != ResidentMarker) return false;
    for (uint16_t i = 0; i <= signature.Length(); ++i) {
        uint8_t expected = i == 0 ? signature.Length() : uint8_t(signature[uint8_t(i - 1)]);
        if (FarReadByte(PspField(psp, offsetof(Psp, Signature) + i)) != expected) return false;
    }
    return true;
}

bool SearchChain(TextRef signature, uint16_t& psp) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x52;
    Interrupt(0x21, r);
    uint16_t block = FarReadWord(MakeFar(r.es, uint16_t(r.bx - 2)));
    uint16_t self = ProgramPsp();
    for (;;) {
        uint8_t type = FarReadByte(MakeFar(block, 0));
        if (type != 'M') return false;  // 'Z' ends the chain unexamined; anything else means it is broken
        uint16_t owner = FarReadWord(MakeFar(block, 1));
        uint16_t next = uint16_t(block + FarReadWord(MakeFar(block, 3)) + 1);
        if (owner != self && CarriesSignature(owner, signature)) {
            psp = owner;
            return true;
        }
        block = next;
    }
}

}  // namespace

// The chain runs on into upper memory, where a copy may live, while the upper blocks are linked for the search.
bool FindResident(TextRef signature, uint16_t& psp) {
    uint8_t linked = 0;
    bool upper = UpperMemoryLink(linked);
    if (upper) SetUpperMemoryLink(1);
    bool found = SearchChain(signature, psp);
    if (upper) SetUpperMemoryLink(linked);
    return found;
}
