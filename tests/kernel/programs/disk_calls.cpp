// DISKCALL <file>: makes BIOS disk and DOS absolute disk calls and appends their results (AX, carry, whether the
// stack came back as it was) to <file>, one line per call, so that runs with and without hooks can be compared.
#include "tests/kernel/programs/test_io.h"

extern "C" __attribute__((regparm(0))) uint32_t DiskCall(uint32_t vector, uint32_t ax, uint32_t cx, uint32_t dx);

int main() {
    char name[128];
    CommandTail(name);
    // (vector, AX, CX, DX): reset and drive parameters of the first floppy and hard disk, absolute read and
    // write of a sector of drives A: and C:. (The status call, 01h, answers with the previous call's result.)
    static const uint16_t calls[][4] = {
        {0x13, 0x0000, 0, 0x0000}, {0x13, 0x0000, 0, 0x0080}, {0x13, 0x0800, 0, 0x0000}, {0x13, 0x0800, 0, 0x0080},
        {0x25, 0x0000, 1, 0},      {0x25, 0x0002, 1, 0},      {0x26, 0x0000, 1, 0},
    };
    char text[512];
    char* p = text;
    for (const auto& call : calls) {
        uint32_t result = DiskCall(call[0], call[1], call[2], call[3]);
        p = PutNumber(PutText(p, "ax "), result & 0xFFFF);
        p = PutNumber(PutText(p, " carry "), (result >> 16) & 1);
        p = PutText(p, (result >> 17) & 1 ? " stack moved\r\n" : " stack kept\r\n");
    }
    AppendTextFile(name, text);
    return 0;
}
