// Parameters, result files and exit of the test-only DOS programs, straight over the machine seam.
#include "tests/dosbox/programs/guest_io.h"

#include "platform/machine.h"

namespace {
enum : uint16_t { TailLength = 0x80, TailStart = 0x81 };

uint16_t Psp() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x62;
    Interrupt(0x21, r);
    return r.bx;
}

char TailChar(uint16_t psp, uint8_t at) { return char(FarReadByte(MakeFar(psp, uint16_t(TailStart + at)))); }

// Offset in the tail of parameter `index`, or the tail's length when there are fewer parameters.
uint8_t ParameterStart(uint16_t psp, uint8_t index) {
    const uint8_t length = FarReadByte(MakeFar(psp, TailLength));
    uint8_t at = 0;
    for (;;) {
        while (at < length && uint8_t(TailChar(psp, at)) <= ' ') ++at;
        if (at >= length || index == 0) return at;
        while (at < length && uint8_t(TailChar(psp, at)) > ' ') ++at;
        --index;
    }
}
}  // namespace

bool Parameter(uint8_t index, char (&out)[ParameterCapacity]) {
    const uint16_t psp = Psp();
    const uint8_t length = FarReadByte(MakeFar(psp, TailLength));
    uint8_t at = ParameterStart(psp, index);
    uint8_t n = 0;
    for (; at < length && uint8_t(TailChar(psp, at)) > ' ' && n + 1 < ParameterCapacity; ++at)
        out[n++] = TailChar(psp, at);
    out[n] = 0;
    return n > 0;
}

void TailFrom(uint8_t index, uint8_t (&tail)[128]) {
    const uint16_t psp = Psp();
    const uint8_t length = FarReadByte(MakeFar(psp, TailLength));
    uint8_t at = ParameterStart(psp, index);
    uint8_t n = 0;
    tail[1 + n++] = ' ';
    for (; at < length && n < 125; ++at) tail[1 + n++] = uint8_t(TailChar(psp, at));
    tail[0] = n;
    tail[1 + n] = '\r';
}

bool WriteGuestFile(const char* name, const void* data, uint16_t bytes) {
    uint16_t nameLength = 0;
    while (name[nameLength] != 0) ++nameLength;
    Registers r;
    ClearRegisters(r);
    r.ah = 0x3C;
    FarPointer file = BeginTransfer(name, uint16_t(nameLength + 1));
    r.ds = file.Segment;
    r.dx = file.Offset;
    Interrupt(0x21, r);
    EndTransfer(const_cast<char*>(name), uint16_t(nameLength + 1));
    if (r.flags & CarryFlag) return false;
    const uint16_t handle = r.ax;
    ClearRegisters(r);
    r.ah = 0x40;
    r.bx = handle;
    r.cx = bytes;
    FarPointer buffer = BeginTransfer(data, bytes);
    r.ds = buffer.Segment;
    r.dx = buffer.Offset;
    Interrupt(0x21, r);
    EndTransfer(const_cast<void*>(data), bytes);
    const bool written = !(r.flags & CarryFlag) && r.ax == bytes;
    ClearRegisters(r);
    r.ah = 0x3E;
    r.bx = handle;
    Interrupt(0x21, r);
    return written;
}

void EndProgram(uint8_t code) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x4C;
    r.al = code;
    Interrupt(0x21, r);
    for (;;) {
    }
}

void PutHex(char* out, uint8_t value) {
    const char digits[] = "0123456789ABCDEF";
    out[0] = digits[value >> 4];
    out[1] = digits[value & 15];
}
