// KEYLOG [FILE]: hooks INT 09h, writes READY.TXT, reads keys through INT 16h until Esc, then writes every code the
// keyboard port gave the hook (two hexadecimal digits each, space-separated, one line) to FILE (KEYS.TXT).
#include "platform/machine.h"
#include "runtime/vectors.h"
#include "tests/dosbox/programs/guest_io.h"

extern "C" {
void KeyLogHook();
extern uint16_t KeyLogCount;
extern uint8_t KeyLogCodes[];
extern FarPointer KeyLogOldVector;
}

namespace {
enum : uint8_t { KeyboardVector = 0x09, EscapeScan = 0x01, Capacity = 64 };
char Line[3 * Capacity + 2];

FarPointer InCode(const void* label) { return MakeFar(CodeSegment(), uint16_t(reinterpret_cast<uintptr_t>(label))); }

uint8_t ReadScanCode() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x10;
    Interrupt(0x16, r);
    return r.ah;
}
}  // namespace

int main() {
    char name[ParameterCapacity];
    if (!Parameter(0, name)) {
        const char fallback[] = "KEYS.TXT";
        for (unsigned i = 0; i < sizeof fallback; ++i) name[i] = fallback[i];
    }
    const FarPointer old = GetInterruptVector(KeyboardVector);
    CopyToFar(InCode(&KeyLogOldVector), &old, sizeof old);
    SetInterruptVector(KeyboardVector, InCode(reinterpret_cast<const void*>(KeyLogHook)));
    const char ready[] = "ready\r\n";
    WriteGuestFile("READY.TXT", ready, sizeof ready - 1);
    while (ReadScanCode() != EscapeScan) {
    }
    SetInterruptVector(KeyboardVector, old);
    uint16_t count = FarReadWord(InCode(&KeyLogCount));
    if (count > Capacity) count = Capacity;
    uint16_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (i > 0) Line[n++] = ' ';
        PutHex(Line + n, FarReadByte(InCode(KeyLogCodes + i)));
        n = uint16_t(n + 2);
    }
    Line[n++] = '\r';
    Line[n++] = '\n';
    EndProgram(WriteGuestFile(name, Line, n) ? 0 : 1);
}
