// MEMINFO <file>: writes the largest free block and the blocks held by a resident Quorva, in bytes, to <file>.
#include "tests/kernel/programs/test_io.h"

namespace {

bool IsResidentQuorva(uint16_t psp) {
    const char signature[] = "\x0AQUORVA3.01";
    if (psp == 0 || FarReadWord(MakeFar(psp, 0x5C)) != 0x5954) return false;
    for (uint16_t i = 0; i < 11; ++i)
        if (FarReadByte(MakeFar(psp, uint16_t(0x5E + i))) != uint8_t(signature[i])) return false;
    return true;
}

}  // namespace

int main() {
    char name[128];
    CommandTail(name);
    Registers r;
    ClearRegisters(r);
    r.ah = 0x48;
    r.bx = 0xFFFF;
    Interrupt(0x21, r);
    uint32_t largest = uint32_t(r.bx) * 16;

    ClearRegisters(r);
    r.ah = 0x52;
    Interrupt(0x21, r);
    uint16_t block = FarReadWord(MakeFar(r.es, uint16_t(r.bx - 2)));
    uint32_t resident = 0, environment = 0, copies = 0;
    for (;;) {
        uint8_t type = FarReadByte(MakeFar(block, 0));
        uint16_t owner = FarReadWord(MakeFar(block, 1));
        uint16_t size = FarReadWord(MakeFar(block, 3));
        if (IsResidentQuorva(owner)) {
            if (owner == block + 1) {
                resident += uint32_t(size) * 16;
                ++copies;
            } else {
                environment += uint32_t(size) * 16;
            }
        }
        if (type != 'M') break;
        block = uint16_t(block + size + 1);
    }
    char text[160];
    char* p = PutText(text, "largest ");
    p = PutNumber(p, largest);
    p = PutText(p, "\r\nresident ");
    p = PutNumber(p, resident);
    p = PutText(p, "\r\nenvironment ");
    p = PutNumber(p, environment);
    p = PutText(p, "\r\ncopies ");
    p = PutNumber(p, copies);
    PutText(p, "\r\n");
    WriteTextFile(name, text);
    return 0;
}
