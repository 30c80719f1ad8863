// The host side of the seam: interrupt calls answered by the simulated BIOS and DOS, far calls by a test's hook,
// the program's segments, ports, the interrupt flag.
#include "platform/host/pc_state.h"

using namespace SimulatedPc;

void ClearRegisters(Registers& r) {
    r = Registers{};
    r.ds = TransferSegment;
    r.es = TransferSegment;
}

namespace {
void Answer(uint8_t number, Registers& r) {
    switch (number) {
    case 0x10: VideoInterrupt(r); break;
    case 0x16: KeyboardInterrupt(r); break;
    case 0x21: DosInterrupt(r); break;
    default: break;  // no other service is simulated: the call returns with the registers unchanged
    }
}
}  // namespace

void Interrupt(uint8_t number, const Registers& in, Registers& out) {
    CountAccess();
    Registers r = in;
    r.flags = uint16_t(in.flags & ~InterruptFlag);
    if (!(Pc.hook && Pc.hook(number, r))) Answer(number, r);
    if (Pc.interruptsEnabled) r.flags |= InterruptFlag;
    out = r;
}

void FarCall(FarPointer routine, const Registers& in, Registers& out) {
    CountAccess();
    Registers r = in;
    if (Pc.farCallHook) Pc.farCallHook(routine, r);
    out = r;
}

uint16_t CodeSegment() { return ProgramCodeSegment; }
uint16_t DataSegment() { return TransferSegment; }
FarPointer CurrentStack() { return MakeFar(TransferSegment, ProgramStackOffset); }

uint8_t InPort(uint16_t port) {
    CountAccess();
    return ReadPort(port);
}

void OutPort(uint16_t port, uint8_t value) {
    CountAccess();
    WritePort(port, value);
}

void DisableInterrupts() { Pc.interruptsEnabled = false; }
void EnableInterrupts() { Pc.interruptsEnabled = true; }

namespace SimulatedPc {

void SetInterruptHook(InterruptHook hook) { Pc.hook = std::move(hook); }
void SetFarCallHook(FarCallHook hook) { Pc.farCallHook = std::move(hook); }

void SetCarry(Registers& r, bool on) {
    if (on) r.flags |= CarryFlag;
    else r.flags &= uint16_t(~CarryFlag);
}

void FailDos(Registers& r, uint16_t error) {
    r.ax = error;
    SetCarry(r, true);
}

}  // namespace SimulatedPc
