// Going resident: the program's context recorded, the vectors hooked, the first image swapped out, DOS keep call.
// GoResident is the first routine above the resident kernel: its first byte is the resident boundary.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "runtime/program.h"
#include "runtime/vectors.h"

namespace {

FarPointer DosPointer(uint8_t function) {
    Registers r;
    ClearRegisters(r);
    r.ah = function;
    Interrupt(0x21, r);
    return MakeFar(r.es, r.bx);
}

enum : uint16_t { RemoteEntryPointerOffset = 0x73 };  // in the PSP, where a later copy finds RemoteEntry

FarPointer Routine(void (*routine)()) { return CodeAddress(reinterpret_cast<const void*>(routine)); }

// The environment block is read only while the program starts: resident, it would be conventional memory held for
// nothing. The PSP then names none, so removal has none to free.
void GiveBackEnvironment(uint16_t psp) {
    enum : uint16_t { EnvironmentOffset = 0x2C };
    Registers r;
    ClearRegisters(r);
    r.ah = 0x49;
    r.es = FarReadWord(MakeFar(psp, EnvironmentOffset));
    Interrupt(0x21, r);
    FarWriteWord(MakeFar(psp, EnvironmentOffset), 0);
}

}  // namespace

__attribute__((section(".boundary"), noinline)) void GoResident() {
    KernelCheckVideoMode();
    uint16_t psp = ProgramPsp();
    SetKernelWord(&KernelBlock.OwnPsp, psp);
    FarPointer stack = CurrentStack();  // the popups run on the program's stack from here down
    CopyToFar(KernelField(&KernelBlock.ProgramStack), &stack, sizeof stack);
    FarPointer remote = Routine(&RemoteEntry);
    CopyToFar(MakeFar(psp, RemoteEntryPointerOffset), &remote, 4);
    FarPointer inDos = DosPointer(0x34);
    CopyToFar(KernelField(&KernelBlock.InDosPtr), &inDos, 4);
    FarPointer dta = DosPointer(0x2F);
    CopyToFar(KernelField(&KernelBlock.OwnDta), &dta, 4);

    SetInterruptVector(0x1B, Routine(&IgnoreBreak));
    SetInterruptVector(0x23, Routine(&IgnoreBreak));
    SetInterruptVector(0x24, Routine(&PopupCriticalError));
    SwapRuntimeVectors();

    // Hotkeys stay out until DOS has made the program resident: Active is cleared by KernelTerminated, which DOS
    // reaches through the PSP's terminate address after the keep call, when VectorSnapshot is complete.
    SetKernelFlag(F_Active);
    enum : uint16_t { TerminateAddressOffset = 0x0A };
    FarPointer terminate = MakeFar(FarReadWord(MakeFar(psp, TerminateAddressOffset + 2)),
                                   FarReadWord(MakeFar(psp, TerminateAddressOffset)));
    CopyToFar(KernelField(&KernelBlock.TerminateAddress), &terminate, 4);
    FarPointer terminated = Routine(&KernelTerminated);
    FarWriteWord(MakeFar(psp, TerminateAddressOffset), terminated.Offset);
    FarWriteWord(MakeFar(psp, TerminateAddressOffset + 2), terminated.Segment);

    for (uint8_t i = 0; i < HookCount; ++i) {
        HookEntry entry;
        CopyFromFar(&entry, KernelField(&KernelBlock.HookTable[i]), sizeof entry);
        entry.Previous = GetInterruptVector(entry.Vector);
        CopyToFar(KernelField(&KernelBlock.HookTable[i]), &entry, sizeof entry);
        SetInterruptVector(entry.Vector, CodeAddress(reinterpret_cast<const void*>(uintptr_t(entry.Handler))));
    }

    int32_t length;
    CopyFromFar(&length, KernelField(&KernelBlock.SwapLength), 4);
    if (length == 0) SetKernelFlag(F_NothingSwapped);
    else if (!KernelFlag(F_SwapToXms | F_SwapToEms)) SetKernelFlag(F_SwapToDisk);
    KernelFirstImage();

    FarCopy(KernelField(KernelBlock.VectorSnapshot), MakeFar(0, 0), sizeof KernelBlock.VectorSnapshot);

    GiveBackEnvironment(psp);
    FarPointer start;
    CopyFromFar(&start, KernelField(&KernelBlock.SwapStart), 4);
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3100;
    r.dx = uint16_t(start.Segment + (start.Offset + 15) / 16 - psp);
    Interrupt(0x21, r);
    ExitProgram(0);
}
