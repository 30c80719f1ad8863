// HOOK <vector> <program> [parameters]: takes over the interrupt vector (hex), passing every call on and counting
// it, runs the program while the hook is in place, puts the vector back and writes "calls <n>" to HOOK.TXT. Stands
// for a keyboard enhancer, disk cache or video driver loaded after the resident program.
#include "tests/kernel/programs/test_io.h"

extern "C" void PassOn();
extern "C" FarPointer Previous;
extern "C" uint32_t Calls;

asm(R"(
        .text
        .globl PassOn, Previous, Calls
PassOn:
        addl $1, %cs:Calls
        ljmp *%cs:Previous
Previous:
        .long 0
Calls:
        .long 0
)");

int main() {
    char tail[128];
    CommandTail(tail);
    uint8_t i = 0, vector = 0;
    for (; tail[i] && tail[i] != ' '; ++i)
        vector = uint8_t(vector * 16 + (tail[i] <= '9' ? tail[i] - '0' : (tail[i] | 0x20) - 'a' + 10));
    while (tail[i] == ' ') ++i;
    char program[64];
    uint8_t n = 0;
    while (tail[i] && tail[i] != ' ' && n < 63) program[n++] = tail[i++];
    program[n] = 0;
    while (tail[i] == ' ') ++i;
    uint16_t cs = CodeSegment();
    FarPointer slot = MakeFar(0, uint16_t(vector * 4));
    FarPointer previous = MakeFar(FarReadWord(MakeFar(0, uint16_t(slot.Offset + 2))), FarReadWord(slot));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(&Previous))), previous.Offset);
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(&Previous) + 2)), previous.Segment);
    DisableInterrupts();
    FarWriteWord(slot, uint16_t(uintptr_t(&PassOn)));
    FarWriteWord(MakeFar(0, uint16_t(slot.Offset + 2)), cs);
    EnableInterrupts();
    RunProgram(program, tail + i);
    DisableInterrupts();
    FarWriteWord(slot, previous.Offset);
    FarWriteWord(MakeFar(0, uint16_t(slot.Offset + 2)), previous.Segment);
    EnableInterrupts();
    uint32_t calls = FarReadWord(MakeFar(cs, uint16_t(uintptr_t(&Calls)))) |
                     (uint32_t(FarReadWord(MakeFar(cs, uint16_t(uintptr_t(&Calls) + 2)))) << 16);
    char text[32];
    PutText(PutNumber(PutText(text, "calls "), calls), "\r\n");
    WriteTextFile("HOOK.TXT", text);
    return 0;
}
