// PATTERN: fills memory above itself, the screen and its registers with known values, computes until a key comes,
// and on "c" checks that everything is exactly as before, appending "check <n> <verdict>" to PATTERN.TXT (with
// " break" when the BIOS saw Ctrl-Break meanwhile); other keys are logged as "key <hex>"; "q" ends it. Popups over
// it must leave all of that untouched.
#include "tests/kernel/programs/test_io.h"

namespace {

enum : uint16_t { ScreenBytes = 4000, PatternParagraphs = 0x1000 };  // 64 KB of pattern above the program

uint16_t PatternSegment;
uint8_t SavedScreen[ScreenBytes];
uint32_t CodeSum;
uint32_t ExpectedWork;
bool RegistersBad;

uint8_t PatternByte(uint32_t linear) { return uint8_t(linear * 13 + (linear >> 9)); }

void FillPattern() {
    for (uint32_t i = 0; i < uint32_t(PatternParagraphs) * 16; ++i) {
        uint32_t linear = (uint32_t(PatternSegment) << 4) + i;
        FarWriteByte(MakeFar(uint16_t(PatternSegment + (i >> 4)), uint16_t(i & 15)), PatternByte(linear));
    }
}

bool PatternIntact() {
    for (uint32_t i = 0; i < uint32_t(PatternParagraphs) * 16; ++i) {
        uint32_t linear = (uint32_t(PatternSegment) << 4) + i;
        if (FarReadByte(MakeFar(uint16_t(PatternSegment + (i >> 4)), uint16_t(i & 15))) != PatternByte(linear))
            return false;
    }
    return true;
}

extern "C" char __code_end[];

uint32_t SumOfCode() {
    uint16_t cs = CodeSegment();
    uint32_t sum = 0;
    for (uint16_t i = 0; i < uint16_t(uintptr_t(__code_end)); ++i) sum = sum * 31 + FarReadByte(MakeFar(cs, i));
    return sum;
}

// Keeps every general register, FS and GS busy for a while; the result depends on all of them.
uint32_t Work() {
    uint32_t result;
    asm volatile(
        "pushl %%ebp\n\t"
        "movw $0x1234, %%ax\n\tmovw %%ax, %%fs\n\tmovw $0x5678, %%ax\n\tmovw %%ax, %%gs\n\t"
        "movl $0x01234567, %%eax\n\tmovl $0x89ABCDEF, %%ebx\n\tmovl $100000, %%ecx\n\t"
        "movl $0x13579BDF, %%edx\n\tmovl $0x2468ACE0, %%esi\n\tmovl $0x0F1E2D3C, %%edi\n\tmovl $0x55AA55AA, %%ebp\n"
        "1:\n\taddl %%ebx, %%eax\n\troll $3, %%eax\n\txorl %%eax, %%edx\n\taddl %%edx, %%esi\n\trorl $5, %%esi\n\t"
        "xorl %%esi, %%edi\n\taddl %%edi, %%ebp\n\troll $7, %%ebp\n\txorl %%ebp, %%ebx\n\t"
        "decl %%ecx\n\tjnz 1b\n\t"
        "xorl %%ebx, %%eax\n\txorl %%edx, %%eax\n\txorl %%esi, %%eax\n\txorl %%edi, %%eax\n\txorl %%ebp, %%eax\n\t"
        "movw %%fs, %%cx\n\taddl %%ecx, %%eax\n\tmovw %%gs, %%cx\n\taddl %%ecx, %%eax\n\t"
        "popl %%ebp"
        : "=a"(result)
        :
        : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    return result;
}

void FillScreen() {
    for (uint16_t i = 0; i < ScreenBytes; i += 2) {
        FarWriteByte(MakeFar(0xB800, i), uint8_t('A' + (i / 2) % 26));
        FarWriteByte(MakeFar(0xB800, uint16_t(i + 1)), uint8_t(0x10 + (i / 2) % 0x60));
    }
    Registers r;
    ClearRegisters(r);
    r.ah = 0x02;
    r.dx = 0x0A14;  // row 10, column 20
    Interrupt(0x10, r);
    CopyFromFar(SavedScreen, MakeFar(0xB800, 0), ScreenBytes);
}

bool ScreenIntact() {
    for (uint16_t i = 0; i < ScreenBytes; ++i)
        if (FarReadByte(MakeFar(0xB800, i)) != SavedScreen[i]) return false;
    return FarReadWord(MakeFar(0x40, 0x50)) == 0x0A14;
}

void Report(uint32_t check) {
    char text[80];
    char* p = PutNumber(PutText(text, "check "), check);
    bool memory = PatternIntact(), screen = ScreenIntact(), code = SumOfCode() == CodeSum;
    if (memory && screen && code && !RegistersBad) {
        p = PutText(p, " ok");
    } else {
        if (!memory) p = PutText(p, " bad-memory");
        if (!screen) p = PutText(p, " bad-screen");
        if (!code) p = PutText(p, " bad-code");
        if (RegistersBad) p = PutText(p, " bad-registers");
    }
    if (FarReadByte(MakeFar(0x40, 0x71)) & 0x80) {  // the BIOS saw Ctrl-Break since the last check
        FarWriteByte(MakeFar(0x40, 0x71), uint8_t(FarReadByte(MakeFar(0x40, 0x71)) & 0x7F));
        p = PutText(p, " break");
    }
    PutText(p, "\r\n");
    AppendTextFile("PATTERN.TXT", text);
}

void LogKey(uint16_t key) {
    const char* hex = "0123456789ABCDEF";
    char text[16] = "key ????\r\n";
    for (int i = 0; i < 4; ++i) text[4 + i] = hex[(key >> (12 - 4 * i)) & 15];
    AppendTextFile("PATTERN.TXT", text);
}

}  // namespace

int main() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x48;
    r.bx = PatternParagraphs;
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) {
        WriteTextFile("PATTERN.TXT", "no memory\r\n");
        return 1;
    }
    PatternSegment = r.ax;
    FillPattern();
    KeyWaiting();  // the interrupt call keeps its vector number in the code: sum it as after a key read
    CodeSum = SumOfCode();
    ExpectedWork = Work();
    FillScreen();
    WriteTextFile("PATREADY.TXT", "ready\r\n");
    uint32_t checks = 0;
    for (;;) {
        if (Work() != ExpectedWork) RegistersBad = true;
        if (!KeyWaiting()) continue;
        uint16_t key = ReadBiosKey();
        if ((key & 0xFF) == 'c') Report(++checks);
        else if ((key & 0xFF) == 'q') break;
        else LogKey(key);
    }
    Report(++checks);
    return 0;
}
