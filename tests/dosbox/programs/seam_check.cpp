// SEAMCHK: the machine seam on real DOS. Writes RESULT.TXT, one "name=value" line per check (values in hexadecimal):
// registers and flags through Interrupt (with a probe handler on INT 66h), far memory reads, writes and copies in
// a block from DOS, the interrupt controller's mask through the ports, and the interrupt flag.
#include "platform/machine.h"
#include "runtime/vectors.h"
#include "tests/dosbox/programs/guest_io.h"

extern "C" void SeamProbeHandler();

namespace {
enum : uint8_t { ProbeVector = 0x66 };
enum : uint16_t { ArithmeticFlags = 0x08D5, PicMask = 0x21 };
char Report[1024];
uint16_t Used;

void Put(const char* text) {
    while (*text && Used < sizeof Report) Report[Used++] = *text++;
}

void Line(const char* name, uint32_t value) {
    char digits[9] = {};
    for (int i = 0; i < 4; ++i) PutHex(digits + 2 * i, uint8_t(value >> (24 - 8 * i)));
    Put(name);
    Put("=");
    const char* start = digits;
    while (start[0] == '0' && start[1] != 0) ++start;
    Put(start);
    Put("\r\n");
}

uint16_t CurrentFlags() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
    return flags;
}

void CheckInterrupt() {
    const FarPointer old = GetInterruptVector(ProbeVector);
    SetInterruptVector(ProbeVector, MakeFar(CodeSegment(), CodeOffset(SeamProbeHandler)));
    Registers in, out;
    ClearRegisters(in);
    in.eax = 0x11111110;
    in.ebx = 0x2222221F;
    in.ecx = 0x3333FFFF;
    in.edx = 0x44444440;
    in.esi = 0x55555550;
    in.edi = 0x66666660;
    in.ebp = 0x77777770;
    in.es = 0x1234;
    Interrupt(ProbeVector, in, out);
    Line("eax", out.eax);
    Line("ebx", out.ebx);
    Line("ecx", out.ecx);
    Line("edx", out.edx);
    Line("esi", out.esi);
    Line("edi", out.edi);
    Line("ebp", out.ebp);
    Line("ds-is-es-in", out.ds == 0x1234);
    Line("es-is-ds-in", out.es == in.ds);
    Line("in-untouched", in.eax == 0x11111110 && in.es == 0x1234);
    Interrupt(ProbeVector, in);
    Line("same-record-eax", in.eax);
    const uint16_t flagCases[] = {0x0000, 0x0001, 0x0040, 0x0041, 0x08D5, 0xFFFF};
    for (uint16_t flags : flagCases) {
        ClearRegisters(in);
        in.flags = flags;
        Interrupt(ProbeVector, in, out);
        Line("flags-out", out.flags & (ArithmeticFlags | InterruptFlag | 0x0500));
    }
    SetInterruptVector(ProbeVector, old);
    Line("vector-back", GetInterruptVector(ProbeVector).Segment == old.Segment &&
                            GetInterruptVector(ProbeVector).Offset == old.Offset);
}

void CheckFarMemory() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x48;
    r.bx = 0x40;
    Interrupt(0x21, r);
    if (r.flags & CarryFlag) {
        Line("far-block", 0);
        return;
    }
    const uint16_t block = r.ax;
    FarWriteWord(MakeFar(block, 0x10), 0xBEEF);
    FarWriteByte(MakeFar(block, 0x12), 0x5A);
    Line("far-bytes", uint32_t(FarReadByte(MakeFar(block, 0x10))) << 16 | FarReadByte(MakeFar(block, 0x11)) << 8 |
                          FarReadByte(MakeFar(block, 0x12)));
    Line("far-word-other-segment", FarReadWord(MakeFar(uint16_t(block + 1), 0x00)));
    const char text[] = "seam copy";
    CopyToFar(MakeFar(block, 0x100), text, sizeof text);
    FarCopy(MakeFar(uint16_t(block + 0x20), 0x03), MakeFar(block, 0x100), sizeof text);
    char back[sizeof text + 2] = {'#', '#', '#', '#', '#', '#', '#', '#', '#', '#', '#'};
    CopyFromFar(back, MakeFar(block, 0x203), sizeof text);
    Line("copy-round-trip", back[0] == 's' && back[8] == 'y' && back[9] == 0 && back[10] == '#');
    Line("ds-es-after-copy", DataSegment() == (ClearRegisters(r), r.es));
    const FarPointer transfer = BeginTransfer(back, sizeof back);
    Line("transfer-is-ds", transfer.Segment == DataSegment() && transfer.Offset == uint16_t(uintptr_t(back)));
    EndTransfer(back, sizeof back);
    ClearRegisters(r);
    r.ah = 0x49;
    r.es = block;
    Interrupt(0x21, r);
}

void CheckPortsAndInterruptFlag() {
    const uint8_t mask = InPort(PicMask);
    OutPort(PicMask, uint8_t(mask ^ 0x80));
    Line("pic-mask-changed", InPort(PicMask) == uint8_t(mask ^ 0x80));
    OutPort(PicMask, mask);
    Line("pic-mask-back", InPort(PicMask) == mask);
    DisableInterrupts();
    const uint16_t off = CurrentFlags();
    EnableInterrupts();
    const uint16_t on = CurrentFlags();
    Line("if-off", off & InterruptFlag);
    Line("if-on", on & InterruptFlag);
}
}  // namespace

int main() {
    CheckInterrupt();
    CheckFarMemory();
    CheckPortsAndInterruptFlag();
    EndProgram(WriteGuestFile("RESULT.TXT", Report, Used) ? 0 : 1);
}
