// SETATTR <attributes, hex> <file>: sets the file's DOS attributes (INT 21h AX=4301h), as a user's ATTRIB would;
// writes "attributes set" or "attributes failed" to SETATTR.TXT.
#include "tests/kernel/programs/test_io.h"

int main() {
    char tail[128];
    CommandTail(tail);
    uint16_t attributes = 0;
    char* c = tail;
    for (; *c && *c != ' '; ++c)
        attributes = uint16_t(attributes * 16 + (*c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10));
    while (*c == ' ') ++c;
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4301;
    r.cx = attributes;
    uint32_t size = uint32_t(sizeof tail - (c - tail));
    FarPointer name = BeginTransfer(c, size);
    r.ds = name.Segment;
    r.dx = name.Offset;
    Interrupt(0x21, r);
    EndTransfer(c, size);
    WriteTextFile("SETATTR.TXT", r.flags & CarryFlag ? "attributes failed\r\n" : "attributes set\r\n");
    return 0;
}
