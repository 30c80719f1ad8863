// MEMINFO <file>: writes the largest free block of conventional memory, the blocks held by a resident Quorva (in
// bytes; in conventional and in upper memory), the largest free upper memory block, the free XMS (kilobytes), the
// free EMS pages and the swap file to <file>.
#include "tests/kernel/programs/test_io.h"

namespace {

bool IsResidentQuorva(uint16_t psp) {
    const char signature[] = "\x0AQUORVA3.01";
    if (psp == 0 || FarReadWord(MakeFar(psp, 0x5C)) != 0x5954) return false;
    for (uint16_t i = 0; i < 11; ++i)
        if (FarReadByte(MakeFar(psp, uint16_t(0x5E + i))) != uint8_t(signature[i])) return false;
    return true;
}

enum : uint16_t { UpperMemoryStart = 0xA000 };

// INT 21h with AX and BX.
Registers Dos(uint16_t ax, uint16_t bx) {
    Registers r;
    ClearRegisters(r);
    r.ax = ax;
    r.bx = bx;
    Interrupt(0x21, r);
    return r;
}

// False where DOS has no upper memory to link.
bool LinkUpperMemory(uint8_t linked) { return !(Dos(0x5803, linked).flags & CarryFlag); }

// The largest free upper memory block in bytes, as DOS finds it allocating "high only" (adjacent free blocks are
// merged then); the upper blocks are linked.
uint32_t LargestUpperBlock() {
    uint16_t strategy = Dos(0x5800, 0).ax;
    Dos(0x5801, 0x0040);
    uint32_t largest = uint32_t(Dos(0x4800, 0xFFFF).bx) * 16;
    Dos(0x5801, strategy);
    return largest;
}

// Free extended memory in KB through the XMS driver (function 08h), or 0 without one.
uint32_t FreeXms() {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4300;
    Interrupt(0x2F, r);
    if (r.al != 0x80) return 0;
    ClearRegisters(r);
    r.ax = 0x4310;
    Interrupt(0x2F, r);
    FarPointer driver = MakeFar(r.es, r.bx);
    ClearRegisters(r);
    r.ah = 0x08;  // free extended memory: DX = total free kilobytes
    FarCall(driver, r);
    return r.dx;
}

uint32_t FreeEmsPages() {
    if (FarReadWord(MakeFar(0, 0x19E)) == 0) return 0;  // no INT 67h handler
    Registers r;
    ClearRegisters(r);
    r.ah = 0x42;
    Interrupt(0x67, r);
    return r.ah == 0 ? r.bx : 0;
}

// The length of the file `name`, opened for reading (DOSBox-X's find-first reports a hidden file's length from the
// side file in which it keeps the attributes); 0 when it cannot be opened.
uint32_t FileLength(const char* name) {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3D00;
    r.dx = uint16_t(uintptr_t(name));
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) return 0;
    uint16_t handle = r.ax;
    ClearRegisters(r);
    r.ax = 0x4202;
    r.bx = handle;
    Interrupt(0x21, r);
    uint32_t length = (uint32_t(r.dx) << 16) | r.ax;
    ClearRegisters(r);
    r.ah = 0x3E;
    r.bx = handle;
    Interrupt(0x21, r);
    return length;
}

// Length and attributes of the swap file in the current directory: "swapfile <length>" and "swapattributes <a>",
// or "swapfile none".
char* PutSwapFile(char* p) {
    static uint8_t dta[43];
    Registers r;
    ClearRegisters(r);
    r.ah = 0x1A;
    r.dx = uint16_t(uintptr_t(dta));
    Interrupt(0x21, r);
    static const char name[] = "$QUORVA$.SWP";
    ClearRegisters(r);
    r.ah = 0x4E;
    r.cx = 0x27;
    r.dx = uint16_t(uintptr_t(name));
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) return PutText(p, "\r\nswapfile none");
    p = PutNumber(PutText(p, "\r\nswapfile "), FileLength(name));
    return PutNumber(PutText(p, "\r\nswapattributes "), dta[21]);
}

}  // namespace

int main() {
    char name[128];
    CommandTail(name);
    uint32_t largest = uint32_t(Dos(0x4800, 0xFFFF).bx) * 16;

    // The chain runs on into upper memory while the upper blocks are linked (where DOS has them).
    Registers r = Dos(0x5802, 0);
    uint8_t linked = r.al;
    bool upperMemory = !(r.flags & CarryFlag) && LinkUpperMemory(1);
    r = Dos(0x5200, 0);
    uint16_t block = FarReadWord(MakeFar(r.es, uint16_t(r.bx - 2)));
    uint32_t resident = 0, upper = 0, environment = 0, copies = 0;
    for (;;) {
        uint8_t type = FarReadByte(MakeFar(block, 0));
        uint16_t owner = FarReadWord(MakeFar(block, 1));
        uint16_t size = FarReadWord(MakeFar(block, 3));
        bool high = block >= UpperMemoryStart;
        if (IsResidentQuorva(owner)) {
            if (owner == block + 1) {
                (high ? upper : resident) += uint32_t(size) * 16;
                ++copies;
            } else {
                environment += uint32_t(size) * 16;
            }
        }
        if (type != 'M') break;
        block = uint16_t(block + size + 1);
    }
    uint32_t upperLargest = upperMemory ? LargestUpperBlock() : 0;
    if (upperMemory) LinkUpperMemory(linked);
    char text[256];
    char* p = PutText(text, "largest ");
    p = PutNumber(p, largest);
    p = PutText(p, "\r\nresident ");
    p = PutNumber(p, resident);
    p = PutText(p, "\r\nupper ");
    p = PutNumber(p, upper);
    p = PutText(p, "\r\nupperlargest ");
    p = PutNumber(p, upperLargest);
    p = PutText(p, "\r\nenvironment ");
    p = PutNumber(p, environment);
    p = PutText(p, "\r\ncopies ");
    p = PutNumber(p, copies);
    p = PutText(p, "\r\nxms ");
    p = PutNumber(p, FreeXms());
    p = PutText(p, "\r\nems ");
    p = PutNumber(p, FreeEmsPages());
    p = PutSwapFile(p);
    PutText(p, "\r\n");
    WriteTextFile(name, text);
    return 0;
}
