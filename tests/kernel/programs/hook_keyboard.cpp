// HOOK09 <program> [parameters]: takes over INT 09h (passing every key on), runs the program while the hook is in
// place, then puts the vector back. Stands for a keyboard enhancer loaded after the resident program.
#include "tests/kernel/programs/test_io.h"

extern "C" void KeyboardPassOn();
extern "C" FarPointer KeyboardPrevious;

asm(R"(
        .text
        .globl KeyboardPassOn, KeyboardPrevious
KeyboardPassOn:
        ljmp *%cs:KeyboardPrevious
KeyboardPrevious:
        .long 0
)");

int main() {
    char tail[128];
    CommandTail(tail);
    char program[64];
    uint8_t i = 0, n = 0;
    while (tail[i] && tail[i] != ' ' && n < 63) program[n++] = tail[i++];
    program[n] = 0;
    while (tail[i] == ' ') ++i;
    uint16_t cs;
    asm volatile("movw %%cs, %0" : "=r"(cs));
    FarPointer previous = MakeFar(FarReadWord(MakeFar(0, 0x26)), FarReadWord(MakeFar(0, 0x24)));
    FarPointer slot = MakeFar(cs, uint16_t(uintptr_t(&KeyboardPrevious)));
    FarWriteWord(slot, previous.Offset);
    FarWriteWord(MakeFar(cs, uint16_t(slot.Offset + 2)), previous.Segment);
    DisableInterrupts();
    FarWriteWord(MakeFar(0, 0x24), uint16_t(uintptr_t(&KeyboardPassOn)));
    FarWriteWord(MakeFar(0, 0x26), cs);
    EnableInterrupts();
    RunProgram(program, tail + i);
    DisableInterrupts();
    FarWriteWord(MakeFar(0, 0x24), previous.Offset);
    FarWriteWord(MakeFar(0, 0x26), previous.Segment);
    EnableInterrupts();
    return 0;
}
