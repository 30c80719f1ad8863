// Fills the code and the data segment to CODE_BYTES and DATA_BYTES.
#include <stdint.h>

#define TEXT_OF(x) #x
#define NUMBER_TEXT(x) TEXT_OF(x)

asm(".section .text.filler, \"ax\"\n\t.globl CodeFiller\nCodeFiller:\n\t.fill " NUMBER_TEXT(CODE_BYTES) ", 1, 0x90\n\tretl");
extern "C" void CodeFiller();

volatile uint8_t DataFiller[DATA_BYTES] = {1};

int main() {
    CodeFiller();
    return DataFiller[0];
}
