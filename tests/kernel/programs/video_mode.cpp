// VIDMODE <mode>: switches to the BIOS video mode (hex), fills its screen memory with a pattern, sets the speaker
// bits of port 61h and waits for a key through the BIOS; then writes "screen <ok|changed> speaker <on|off>" to
// VIDMODE.TXT and goes back to mode 3. A refused popup leaves the screen as it was and buzzes (speaker off).
#include "tests/kernel/programs/test_io.h"

namespace {

uint8_t PatternByte(uint16_t i) { return uint8_t(i * 7 + (i >> 8)); }

void SetMode(uint8_t mode) {
    Registers r;
    ClearRegisters(r);
    r.al = mode;
    Interrupt(0x10, r);
}

}  // namespace

int main() {
    char tail[128];
    CommandTail(tail);
    uint8_t mode = 0;
    for (char* c = tail; *c; ++c) mode = uint8_t(mode * 16 + (*c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10));
    SetMode(mode);
    uint16_t segment = mode == 0x13 ? 0xA000 : 0xB800;
    uint16_t bytes = mode == 0x13 ? 64000 : mode <= 1 ? 2000 : 16000;
    if (mode <= 1) {
        for (uint16_t i = 0; i < bytes; ++i) FarWriteByte(MakeFar(segment, i), uint8_t(i & 1 ? 0x1E : 'a' + i % 26));
    } else {
        for (uint16_t i = 0; i < bytes; ++i) FarWriteByte(MakeFar(segment, i), PatternByte(i));
    }
    OutPort(0x61, uint8_t(InPort(0x61) | 3));
    WriteTextFile("VIDREADY.TXT", "ready\r\n");
    ReadBiosKey();
    bool intact = true;
    for (uint16_t i = 0; i < bytes; ++i) {
        uint8_t expected = mode <= 1 ? uint8_t(i & 1 ? 0x1E : 'a' + i % 26) : PatternByte(i);
        if (FarReadByte(MakeFar(segment, i)) != expected) intact = false;
    }
    bool speakerOn = (InPort(0x61) & 3) != 0;
    OutPort(0x61, uint8_t(InPort(0x61) & ~3));
    SetMode(3);
    char text[64];
    char* p = PutText(text, intact ? "screen ok" : "screen changed");
    PutText(p, speakerOn ? " speaker on\r\n" : " speaker off\r\n");
    WriteTextFile("VIDMODE.TXT", text);
    return 0;
}
