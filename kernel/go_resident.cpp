// Going resident: the program's context recorded, the resident part moved into upper memory where it fits, the
// vectors hooked, the first image swapped out, DOS keep call.
// GoResident is the first routine above the resident kernel: its first byte is the resident boundary.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "kernel/upper_memory.h"
#include "runtime/program.h"
#include "runtime/psp.h"
#include "runtime/vectors.h"

namespace {

FarPointer DosPointer(uint8_t function) {
    Registers r;
    ClearRegisters(r);
    r.ah = function;
    Interrupt(0x21, r);
    return MakeFar(r.es, r.bx);
}

FarPointer Routine(void (*routine)()) { return CodeAddress(reinterpret_cast<const void*>(routine)); }

// The environment block is read only while the program starts: resident, it would be conventional memory held for
// nothing. The PSP then names none, so removal has none to free.
void GiveBackEnvironment(uint16_t psp) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x49;
    r.es = FarReadWord(PspField(psp, offsetof(Psp, Environment)));
    Interrupt(0x21, r);
    FarWriteWord(PspField(psp, offsetof(Psp, Environment)), 0);
}

// The resident part (PSP and kernel, `paragraphs` from `psp`) copied into an upper memory block when the options
// allow it, the swapped image starts right at the resident boundary (nothing else of the program stays resident at
// its place) and DOS has a block that large; the kernel then runs there. Returns the PSP that stays resident.
uint16_t MoveResidentPart(uint16_t psp, FarPointer swapStart, uint16_t paragraphs) {
    FarPointer boundary = CodeAddress(reinterpret_cast<const void*>(&GoResident));
    if (ResidentParams.KeepLow || LinearAddress(swapStart) != LinearAddress(boundary)) return psp;
    uint16_t upper = AllocateUpperBlock(paragraphs);
    if (upper == 0) return psp;
    CopyResidentPart(psp, upper, paragraphs);
    KernelSegment = uint16_t(upper + (CodeSegment() - psp));
    return upper;
}

}  // namespace

__attribute__((section(".boundary"), noinline)) void GoResident() {
    KernelCheckVideoMode();
    uint16_t psp = ProgramPsp();
    SetKernelWord(&KernelBlock.OwnPsp, psp);
    // Hotkeys stay out until DOS has made the program resident: Active is cleared by KernelTerminated, which DOS
    // reaches through the PSP's terminate address after the keep call, when VectorSnapshot is complete.
    SetKernelFlag(F_Active);

    // Everything the first image's transfer needs is in the kernel block now: the resident part may move.
    FarPointer start;
    CopyFromFar(&start, KernelField(&KernelBlock.SwapStart), 4);
    uint16_t paragraphs = uint16_t(start.Segment + (start.Offset + 15) / 16 - psp);
    uint16_t residentPsp = MoveResidentPart(psp, start, paragraphs);
    SetKernelWord(&KernelBlock.OwnPsp, residentPsp);

    FarPointer stack = CurrentStack();  // the popups run on the program's stack from here down
    CopyToFar(KernelField(&KernelBlock.ProgramStack), &stack, sizeof stack);
    FarPointer remote = KernelRoutine(&RemoteEntry);
    CopyToFar(PspField(residentPsp, offsetof(Psp, RemoteEntryPointer)), &remote, sizeof remote);
    FarPointer inDos = DosPointer(0x34);
    CopyToFar(KernelField(&KernelBlock.InDosPtr), &inDos, 4);
    FarPointer dta = DosPointer(0x2F);
    if (dta.Segment == psp) dta.Segment = residentPsp;  // DOS's default, in the PSP's command tail
    CopyToFar(KernelField(&KernelBlock.OwnDta), &dta, 4);

    SetInterruptVector(0x1B, Routine(&IgnoreBreak));
    SetInterruptVector(0x23, Routine(&IgnoreBreak));
    SetInterruptVector(0x24, Routine(&PopupCriticalError));
    SwapRuntimeVectors();

    FarPointer terminate;
    CopyFromFar(&terminate, PspField(psp, offsetof(Psp, TerminateAddress)), sizeof terminate);
    CopyToFar(KernelField(&KernelBlock.TerminateAddress), &terminate, sizeof terminate);
    FarPointer terminated = KernelRoutine(&KernelTerminated);
    CopyToFar(PspField(residentPsp, offsetof(Psp, TerminateAddress)), &terminated, sizeof terminated);

    for (uint8_t i = 0; i < HookCount; ++i) {
        HookEntry entry;
        CopyFromFar(&entry, KernelField(&KernelBlock.HookTable[i]), sizeof entry);
        entry.Previous = GetInterruptVector(entry.Vector);
        CopyToFar(KernelField(&KernelBlock.HookTable[i]), &entry, sizeof entry);
        SetInterruptVector(entry.Vector, MakeFar(KernelSegment, entry.Handler));
    }

    KernelFirstImage();  // through the kernel's first place, which holds the same swap parameters

    FarCopy(KernelField(KernelBlock.VectorSnapshot), MakeFar(0, 0), sizeof KernelBlock.VectorSnapshot);

    GiveBackEnvironment(psp);
    Registers r;
    if (residentPsp != psp) {
        // The copy becomes the program that stays resident; the conventional block goes back to DOS. Nothing is
        // allocated before the keep call, so the code and stack running in it stay intact until then.
        ClearRegisters(r);
        r.ah = 0x50;
        r.bx = residentPsp;
        Interrupt(0x21, r);
        ClearRegisters(r);
        r.ah = 0x49;
        r.es = psp;
        Interrupt(0x21, r);
    }
    ClearRegisters(r);
    r.ax = 0x3100;
    r.dx = paragraphs;
    Interrupt(0x21, r);
    ExitProgram(0);
}
