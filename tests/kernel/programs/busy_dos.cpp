// BUSYDOS: keeps the InDOS flag set for 60 timer ticks without any idle call, counting the buzzes it sees (the
// speaker bits of port 61h cleared behind its back), then stays free for 20 more ticks; writes "buzz <n>" to
// BUSY.TXT. BUSYDOS K instead waits for a key through the BIOS while InDOS is set, so that only the BIOS keyboard
// hook's idle calls can open a popup, and writes "key <hex>" to BUSY.TXT.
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
    char tail[128];
    CommandTail(tail);
    WriteTextFile("BUSYREDY.TXT", "ready\r\n");
    if (tail[0] == 'K') {
        DisableInterrupts();
        FarWriteByte(inDos, uint8_t(FarReadByte(inDos) + 1));
        EnableInterrupts();
        uint16_t key = ReadBiosKey();
        DisableInterrupts();
        FarWriteByte(inDos, uint8_t(FarReadByte(inDos) - 1));
        EnableInterrupts();
        const char* hex = "0123456789ABCDEF";
        char text[16] = "key ????\r\n";
        for (int i = 0; i < 4; ++i) text[4 + i] = hex[(key >> (12 - 4 * i)) & 15];
        WriteTextFile("BUSY.TXT", text);
        return 0;
    }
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
