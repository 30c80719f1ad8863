// The machine seam on real DOS: the interrupt and far calls, ports, far memory through FS or ES, and the interrupt flag.
#include "platform/machine.h"

extern "C" void InterruptCall(uint32_t number, const Registers* in, Registers* out);
extern "C" void FarCallStub(uint32_t routine, const Registers* in, Registers* out);

void ClearRegisters(Registers& r) {
    r = Registers{};
    r.ds = r.es = DataSegment();
}

void Interrupt(uint8_t number, const Registers& in, Registers& out) { InterruptCall(number, &in, &out); }

void FarCall(FarPointer routine, const Registers& in, Registers& out) {
    FarCallStub((uint32_t(routine.Segment) << 16) | routine.Offset, &in, &out);
}

uint8_t InPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void OutPort(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

uint8_t FarReadByte(FarPointer p) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(p.Segment), "r"(uint32_t(p.Offset))
                 : "memory");
    return value;
}

uint16_t FarReadWord(FarPointer p) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(p.Segment), "r"(uint32_t(p.Offset))
                 : "memory");
    return value;
}

void FarWriteByte(FarPointer p, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
                 :
                 : "r"(p.Segment), "r"(uint32_t(p.Offset)), "q"(value)
                 : "memory");
}

void FarWriteWord(FarPointer p, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
                 :
                 : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(value)
                 : "memory");
}

// rep movsb from DS:SI to ES:DI with both segments loaded for the copy and put back afterwards (the compiler relies
// on DS = ES everywhere else).
void FarCopy(FarPointer destination, FarPointer source, uint16_t bytes) {
    uint32_t si = source.Offset, di = destination.Offset, cx = bytes;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%ds\n\t"
        "cld\n\t"
        "rep movsb\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(si), "+D"(di), "+c"(cx)
        : "a"(destination.Segment), "d"(source.Segment)
        : "memory");
}

void CopyFromFar(void* destination, FarPointer source, uint16_t bytes) {
    FarCopy(MakeFar(DataSegment(), uint16_t(reinterpret_cast<uintptr_t>(destination))), source, bytes);
}

void CopyToFar(FarPointer destination, const void* source, uint16_t bytes) {
    FarCopy(destination, MakeFar(DataSegment(), uint16_t(reinterpret_cast<uintptr_t>(source))), bytes);
}

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

// The program's data already is conventional memory: DS:offset, nothing to copy back.
FarPointer BeginTransfer(const void* buffer, uint16_t) {
    return MakeFar(DataSegment(), uint16_t(reinterpret_cast<uintptr_t>(buffer)));
}

void EndTransfer(void*, uint16_t) {}
