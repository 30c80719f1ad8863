// Moving the resident part into upper memory: the allocation with DOS's link state and strategy, the PSP's copy.
#include "kernel/upper_memory.h"
#include "platform/machine.h"
#include "runtime/psp.h"

namespace {

enum : uint16_t {
    GetStrategy = 0x5800,
    SetStrategy = 0x5801,
    GetLinkState = 0x5802,
    SetLinkState = 0x5803,
    HighOnlyFirstFit = 0x0040,
};

// INT 21h with AX and BX; false when DOS reports an error (carry).
bool DosCall(uint16_t ax, uint16_t bx, Registers& r) {
    ClearRegisters(r);
    r.ax = ax;
    r.bx = bx;
    Interrupt(0x21, r);
    return !(r.flags & CarryFlag);
}

// The first segment above conventional memory, from the BIOS memory size (INT 12h, kilobytes).
uint16_t ConventionalTop() {
    Registers r;
    ClearRegisters(r);
    Interrupt(0x12, r);
    return uint16_t(r.ax * 64);
}

}  // namespace

bool UpperMemoryLink(uint8_t& linked) {
    Registers r;
    bool answered = DosCall(GetLinkState, 0, r);
    linked = r.al;
    return answered;
}

bool SetUpperMemoryLink(uint8_t linked) {
    Registers r;
    return DosCall(SetLinkState, linked, r);
}

uint16_t AllocateUpperBlock(uint16_t paragraphs) {
    Registers r;
    if (!DosCall(GetStrategy, 0, r)) return 0;
    uint16_t strategy = r.ax;
    uint8_t linked;
    if (!UpperMemoryLink(linked)) return 0;
    uint16_t block = 0;
    if (SetUpperMemoryLink(1)) {
        DosCall(SetStrategy, HighOnlyFirstFit, r);
        ClearRegisters(r);
        r.ah = 0x48;
        r.bx = paragraphs;
        Interrupt(0x21, r);
        if (!(r.flags & CarryFlag)) block = r.ax;
        DosCall(SetStrategy, strategy, r);
    }
    SetUpperMemoryLink(linked);
    if (block != 0 && block < ConventionalTop()) {  // a DOS that ignored "high only": the low block goes back
        ClearRegisters(r);
        r.ah = 0x49;
        r.es = block;
        Interrupt(0x21, r);
        block = 0;
    }
    return block;
}

void CopyResidentPart(uint16_t from, uint16_t to, uint16_t paragraphs) {
    enum : uint16_t { BlockName = 8 };  // in the memory control block
    FarCopy(MakeFar(to, 0), MakeFar(from, 0), uint16_t(paragraphs * 16));
    FarWriteWord(PspField(to, offsetof(Psp, EndOfMemory)), uint16_t(to + paragraphs));
    FarWriteWord(PspField(to, offsetof(Psp, Environment)), 0);
    FarPointer handles;
    CopyFromFar(&handles, PspField(from, offsetof(Psp, HandleTablePointer)), sizeof handles);
    if (handles.Segment == from) {  // not a table of its own elsewhere
        handles = MakeFar(to, offsetof(Psp, HandleTable));
        CopyToFar(PspField(to, offsetof(Psp, HandleTablePointer)), &handles, sizeof handles);
    }
    FarWriteWord(MakeFar(uint16_t(to - 1), 1), to);
    FarCopy(MakeFar(uint16_t(to - 1), BlockName), MakeFar(uint16_t(from - 1), BlockName), 8);
}
