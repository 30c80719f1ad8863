// Fills the code and the data segment to CODE_BYTES and DATA_BYTES, and calls the kernel part and the boundary.
#include <stdint.h>

#define TEXT_OF(x) #x
#define NUMBER_TEXT(x) TEXT_OF(x)

asm(".section .text.filler, \"ax\"\n\t.globl CodeFiller\nCodeFiller:\n\t.fill " NUMBER_TEXT(
    CODE_BYTES) ", 1, 0x90\n\tretl");
extern "C" void CodeFiller();
int ProbeKernelRoutine(int value);

volatile uint8_t DataFiller[DATA_BYTES] = {1};

__attribute__((section(".boundary"), noinline)) int ProbeBoundaryRoutine(int value) { return value * 3; }

int main() {
    CodeFiller();
    return ProbeKernelRoutine(DataFiller[0]) + ProbeBoundaryRoutine(DataFiller[1]);
}
