// Result files, numbers, the command tail, timer ticks and BIOS keys for the kernel's test programs.
#include "tests/kernel/programs/test_io.h"

namespace {

uint16_t Length(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Writes the text at the handle's current position and closes the handle, so a caller must not use
// it afterwards.
void WriteAll(uint16_t handle, const char* text) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x40;
    r.bx = handle;
    r.cx = Length(text);
    FarPointer buffer = BeginTransfer(text, r.cx);
    r.ds = buffer.Segment;
    r.dx = buffer.Offset;
    Interrupt(0x21, r);
    // The length is measured again because r has been through Interrupt, which hands its results
    // back in the same registers.
    EndTransfer(const_cast<char*>(text), Length(text));
    ClearRegisters(r);
    r.ah = 0x3E;
    r.bx = handle;
    Interrupt(0x21, r);
}

// `function` goes into AH: 3Ch creates or empties the file, 3Dh opens an existing one. AL=2 asks
// 3Dh for read and write access, CX=0 gives 3Ch plain attributes. On false, `handle` holds the DOS
// error code instead.
bool OpenNamed(const char* name, uint8_t function, uint16_t& handle) {
    Registers r;
    ClearRegisters(r);
    r.ah = function;
    r.al = 0x02;
    r.cx = 0;
    FarPointer buffer = BeginTransfer(name, uint16_t(Length(name) + 1));
    r.ds = buffer.Segment;
    r.dx = buffer.Offset;
    Interrupt(0x21, r);
    EndTransfer(const_cast<char*>(name), uint16_t(Length(name) + 1));
    handle = r.ax;
    return !(r.flags & CarryFlag);
}

}  // namespace

void WriteTextFile(const char* name, const char* text) {
    uint16_t handle;
    if (OpenNamed(name, 0x3C, handle)) WriteAll(handle, text);
}

void AppendTextFile(const char* name, const char* text) {
    uint16_t handle;
    // Opening has to be tried first, since 3Ch would empty a file that already exists.
    if (!OpenNamed(name, 0x3D, handle) && !OpenNamed(name, 0x3C, handle)) return;
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4202;
    r.bx = handle;
    Interrupt(0x21, r);
    WriteAll(handle, text);
}

// Collects the digits from the lowest up and then copies them out backwards: 305 is stored as 5,
// 0, 3. The do loop makes 0 come out as "0"; the largest value has ten digits, so `out` needs up
// to 11 bytes.
char* PutNumber(char* out, uint32_t value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) *out++ = digits[--count];
    *out = 0;
    return out;
}

char* PutText(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = 0;
    return out;
}

uint16_t CurrentPsp() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x62;
    Interrupt(0x21, r);
    return r.bx;
}

extern "C" char ResidentBoundary[];

void HookVector(uint8_t vector, void (*handler)(), char* previous) {
    uint16_t cs = CodeSegment();
    FarPointer entry = MakeFar(0, uint16_t(vector * 4));
    FarPointer saved = MakeFar(cs, uint16_t(uintptr_t(previous)));
    FarWriteWord(saved, FarReadWord(entry));
    FarWriteWord(MakeFar(cs, uint16_t(saved.Offset + 2)), FarReadWord(MakeFar(0, uint16_t(entry.Offset + 2))));
    // The vector is two separate words; an interrupt between the writes would jump to the new
    // offset in the old segment.
    DisableInterrupts();
    FarWriteWord(entry, uint16_t(uintptr_t(handler)));
    FarWriteWord(MakeFar(0, uint16_t(entry.Offset + 2)), cs);
    EnableInterrupts();
}

void KeepHooksResident() {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3100;
    // DOS counts the kept paragraphs from the PSP, so the distance from there to the code segment
    // is added to the boundary, rounded up. With CS 10h above the PSP and the boundary at 123h, DX
    // is 10h + 13h = 23h.
    r.dx = uint16_t(CodeSegment() - CurrentPsp() + (uintptr_t(ResidentBoundary) + 15) / 16);
    Interrupt(0x21, r);
}

void CommandTail(char (&out)[128]) {
    uint16_t psp = CurrentPsp();
    uint8_t length = FarReadByte(MakeFar(psp, 0x80));
    // At most 126 characters are taken, which leaves room for the terminator in `out` whatever the
    // length byte says.
    if (length > 126) length = 126;
    uint8_t i = 0;
    while (i < length && FarReadByte(MakeFar(psp, uint16_t(0x81 + i))) == ' ') ++i;
    uint8_t n = 0;
    for (; i < length; ++i) out[n++] = char(FarReadByte(MakeFar(psp, uint16_t(0x81 + i))));
    while (n && (out[n - 1] == ' ' || out[n - 1] == '\r')) --n;
    out[n] = 0;
}

uint32_t TimerTicks() { return FarReadWord(MakeFar(0x40, 0x6C)) | (uint32_t(FarReadWord(MakeFar(0x40, 0x6E))) << 16); }

// AH=01h leaves the key in the buffer, so ReadBiosKey still returns it.
bool KeyWaiting() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x01;
    Interrupt(0x16, r);
    return !(r.flags & ZeroFlag);
}

uint16_t ReadBiosKey() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x00;
    Interrupt(0x16, r);
    return r.ax;
}

namespace {

// DOS reads this block at fixed offsets, with the pointers at 2, 6 and 10, hence the packing.
struct ExecBlock {
    uint16_t Environment;
    FarPointer CommandTail;
    FarPointer Fcb1;
    FarPointer Fcb2;
} __attribute__((packed));

}  // namespace

int RunProgram(const char* program, const char* parameters) {
    static char tail[128];
    static ExecBlock block;
    uint8_t n = 0;
    // Stopping at 125 keeps the closing carriage return inside `tail`; longer parameters are cut.
    // "/U" becomes 2, '/', 'U', '\r'.
    while (parameters[n] && n < 125) {
        tail[1 + n] = parameters[n];
        ++n;
    }
    tail[0] = char(n);
    tail[1 + n] = '\r';
    uint16_t data = DataSegment();
    block.Environment = 0;
    block.CommandTail = MakeFar(data, uint16_t(uintptr_t(tail)));
    block.Fcb1 = MakeFar(CurrentPsp(), 0x5C);
    block.Fcb2 = MakeFar(CurrentPsp(), 0x6C);
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4B00;
    r.dx = uint16_t(uintptr_t(program));
    r.bx = uint16_t(uintptr_t(&block));
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) return -1;
    ClearRegisters(r);
    r.ah = 0x4D;
    Interrupt(0x21, r);
    return r.al;
}
