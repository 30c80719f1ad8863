// VECCHECK: the run time's own handlers on DOS. After InitRuntime it writes VECTORS.TXT, one "name=value" line each:
// whether vectors 00h, 1Bh, 23h and 24h lead into the program's code segment, what INT 24h answers in AL and
// leaves in BX, that INT 1Bh and 23h come back; then it divides by zero, which the divide-error handler ends with
// its message and exit code 200. VECCHECK SHOW FILE writes those four vectors as SSSS:OOOO lines to FILE instead.
#include "platform/machine.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "video/video.h"
#include "tests/dosbox/programs/guest_io.h"

namespace {
const uint8_t Handled[] = {0x00, 0x1B, 0x23, 0x24};
char Report[256];
uint16_t Used;

void Put(const char* text) {
    while (*text && Used < sizeof Report) Report[Used++] = *text++;
}

void PutHexWord(uint16_t value) {
    char digits[5] = {};
    PutHex(digits, uint8_t(value >> 8));
    PutHex(digits + 2, uint8_t(value));
    Put(digits);
}

FarPointer Vector(uint8_t number) {
    return MakeFar(FarReadWord(MakeFar(0, uint16_t(number * 4 + 2))), FarReadWord(MakeFar(0, uint16_t(number * 4))));
}

void Show(const char* file) {
    for (uint8_t number : Handled) {
        FarPointer v = Vector(number);
        PutHexWord(v.Segment);
        Put(":");
        PutHexWord(v.Offset);
        Put("\r\n");
    }
    EndProgram(WriteGuestFile(file, Report, Used) ? 0 : 1);
}
}  // namespace

int main() {
    char mode[ParameterCapacity], file[ParameterCapacity];
    if (Parameter(0, mode) && Parameter(1, file)) Show(file);
    InitRuntime();
    InitVideo();
    InitConsole();
    for (uint8_t number : Handled) {
        char name[] = "vector-XX-in-code=";
        PutHex(name + 7, number);
        Put(name);
        Put(Vector(number).Segment == CodeSegment() ? "1\r\n" : "0\r\n");
    }
    Registers r;
    ClearRegisters(r);
    r.ax = 0x1A00;
    r.bx = 0x1234;
    Interrupt(0x24, r);
    Put("critical-al=");
    PutHexWord(r.al);
    Put("\r\ncritical-bx=");
    PutHexWord(r.bx);
    Put("\r\n");
    ClearRegisters(r);
    Interrupt(0x23, r);
    Interrupt(0x1B, r);
    Put("break-returned=1\r\n");
    if (!WriteGuestFile("VECTORS.TXT", Report, Used)) ExitProgram(1);
    volatile int32_t zero = 0;
    volatile int32_t quotient = 100 / zero;
    (void)quotient;
    ExitProgram(3);
}
