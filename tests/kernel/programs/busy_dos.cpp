// BUSYDOS: keeps the InDOS flag set for 60 timer ticks without any idle call, counting the buzzes it sees (the
// speaker bits of port 61h cleared behind its back), then stays free for 20 more ticks; writes "buzz <n>" to
// BUSY.TXT.
#include "tests/kernel/programs/test_io.h"

namespace {

void WaitTicks(uint32_t ticks, uint32_t& buzzes) {
    uint32_t start = TimerTicks();
    while (TimerTicks() - start < ticks) {
        if ((InPort(0x61) & 3) == 0) {
            ++buzzes;
            OutPort(0x61, uint8_t(InPort(0x61) | 3));
        }
    }
}

}  // namespace

int main() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x34;
    Interrupt(0x21, r);
    FarPointer inDos = MakeFar(r.es, r.bx);
    WriteTextFile("BUSYREDY.TXT", "ready\r\n");
    uint32_t buzzes = 0;
    OutPort(0x61, uint8_t(InPort(0x61) | 3));
    DisableInterrupts();
    FarWriteByte(inDos, uint8_t(FarReadByte(inDos) + 1));
    EnableInterrupts();
    WaitTicks(60, buzzes);
    DisableInterrupts();
    FarWriteByte(inDos, uint8_t(FarReadByte(inDos) - 1));
    EnableInterrupts();
    WaitTicks(20, buzzes);
    OutPort(0x61, uint8_t(InPort(0x61) & ~3));
    char text[32];
    PutText(PutNumber(PutText(text, "buzz "), buzzes), "\r\n");
    WriteTextFile("BUSY.TXT", text);
    return 0;
}
