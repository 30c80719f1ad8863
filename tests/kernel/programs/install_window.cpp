// INSTWIN: runs QUORVA.EXE with an INT 21h hook that holds its keep call, the moment when every vector is hooked
// and the program is not resident yet. There WindowCheck writes WINDOW.TXT, waits for the key the test sends (a
// hotkey), lets 20 timer ticks pass and notes the key that reached the BIOS buffer and whether the screen stayed
// as it was. Then the keep call goes on; once QUORVA is resident, INSTWIN writes RESULT.TXT ("exit=", "key=" with
// the BIOS key word or 0 when none came, "screen=kept" or "screen=changed") and stays resident itself: QUORVA's
// copy of the vector table, taken before its keep call, holds the hook, which passes every later call on.
#include "tests/kernel/programs/test_io.h"

extern "C" void WindowDosHook();
extern "C" char WindowDosPrevious[];

namespace {

enum : uint16_t { BiosData = 0x40, BufferHead = 0x1A, BufferTail = 0x1C, TimerLow = 0x6C };
enum : uint32_t { KeyPatience = 146, PopupChance = 20, ScreenBytes = 4000 };

uint8_t ScreenBefore[ScreenBytes];
uint8_t ScreenAfter[ScreenBytes];
uint16_t Key;
bool ScreenKept;

// Waits until `ticks` timer ticks have passed or, with `tail` given, a key has come into the BIOS buffer.
void WaitTicks(uint32_t ticks, int32_t tail) {
    uint16_t last = FarReadWord(MakeFar(BiosData, TimerLow));
    for (uint32_t passed = 0; passed < ticks;) {
        if (tail >= 0 && FarReadWord(MakeFar(BiosData, BufferTail)) != tail) return;
        uint16_t now = FarReadWord(MakeFar(BiosData, TimerLow));
        if (now != last) {
            ++passed;
            last = now;
        }
    }
}

}  // namespace

extern "C" __attribute__((regparm(0))) void WindowCheck() {
    uint16_t tail = FarReadWord(MakeFar(BiosData, BufferTail));
    CopyFromFar(ScreenBefore, MakeFar(0xB800, 0), ScreenBytes);
    WriteTextFile("WINDOW.TXT", "keep call held\r\n");
    WaitTicks(KeyPatience, tail);
    if (FarReadWord(MakeFar(BiosData, BufferTail)) != tail) Key = FarReadWord(MakeFar(BiosData, tail));
    WaitTicks(PopupChance, -1);
    CopyFromFar(ScreenAfter, MakeFar(0xB800, 0), ScreenBytes);
    ScreenKept = true;
    for (uint32_t i = 0; i < ScreenBytes; ++i)
        if (ScreenBefore[i] != ScreenAfter[i]) ScreenKept = false;
    DisableInterrupts();  // the key was for this check only: the prompt does not get it
    FarWriteWord(MakeFar(BiosData, BufferHead), FarReadWord(MakeFar(BiosData, BufferTail)));
    EnableInterrupts();
}

int main() {
    uint16_t cs = CodeSegment();
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(WindowDosPrevious))), FarReadWord(MakeFar(0, 0x84)));
    FarWriteWord(MakeFar(cs, uint16_t(uintptr_t(WindowDosPrevious) + 2)), FarReadWord(MakeFar(0, 0x86)));
    DisableInterrupts();
    FarWriteWord(MakeFar(0, 0x84), uint16_t(uintptr_t(&WindowDosHook)));
    FarWriteWord(MakeFar(0, 0x86), cs);
    EnableInterrupts();
    int code = RunProgram("QUORVA.EXE", "");
    char text[64];
    char* p = PutNumber(PutText(text, "exit="), code < 0 ? 999 : uint32_t(code));
    p = PutNumber(PutText(p, "\r\nkey="), Key);
    PutText(PutText(p, ScreenKept ? "\r\nscreen=kept" : "\r\nscreen=changed"), "\r\n");
    WriteTextFile("RESULT.TXT", text);
    uint16_t psp = CurrentPsp();
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3100;
    r.dx = FarReadWord(MakeFar(uint16_t(psp - 1), 3));  // the whole memory block, as DOS gave it
    Interrupt(0x21, r);
    return 0;
}
