// Getting ready to go resident: the resident-copy test, the swap length, the parameters, the swap medium.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "platform/runtime_platform.h"
#include "runtime/program.h"
#include "runtime/psp.h"
#include "kernel/resident_search.h"
#include "kernel/swap_media.h"

ResidentParamsRecord ResidentParams;

namespace {

void WriteKernel(const void* field, const void* source, uint16_t bytes) {
    CopyToFar(KernelField(field), source, bytes);
}

}  // namespace

void PassParameters(const ResidentParamsRecord& params) {
    SetKernelWord(&KernelBlock.Hotkey1, params.Hotkey1);
    SetKernelWord(&KernelBlock.Hotkey2, params.Hotkey2);
    uint16_t flags = KernelWord(&KernelBlock.Flags) & ~F_AllowGraphics;
    if (params.AllowGraphics == 1) flags |= F_AllowGraphics;
    SetKernelWord(&KernelBlock.Flags, flags);

    uint16_t psp = ProgramPsp();
    FarWriteWord(PspField(psp, offsetof(Psp, ResidentMarker)), ResidentMarker);
    CopyToFar(PspField(psp, offsetof(Psp, Signature)), &params.Signature, uint16_t(params.Signature.length + 1));

    char name[80];
    TextToAsciiz(params.SwapFileName, name);
    CopyToFar(PspField(psp, offsetof(Psp, SwapFileName)), name, uint16_t(params.SwapFileName.length + 1));
    int32_t length = params.SwapLength;
    WriteKernel(&KernelBlock.SwapLength, &length, 4);
    FarPointer popup = params.PopupProc;
    WriteKernel(&KernelBlock.PopupProc, &popup, 4);
    FarPointer start = params.SwapStart;
    WriteKernel(&KernelBlock.SwapStart, &start, 4);
}

uint8_t PrepareResidency() {
    uint16_t psp;
    if (FindResident(ResidentParams.Signature, psp)) return AlreadyResident;
    ExpandPath(ResidentParams.SwapFileName);
    int32_t length = ByteDistance(ResidentParams.SwapStart, PlatformHeapEnd());
    if (length & 1) ++length;
    ResidentParams.SwapLength = length;
    PassParameters(ResidentParams);
    if (length == 0) return ReadyToGoResident;  // nothing to swap: SwapMedium stays Medium_None
    for (uint8_t i = 0; i < SwapMediumCount; ++i) {
        if (SwapMedia[i].Allocate()) {
            FarWriteByte(KernelField(&KernelBlock.SwapMedium), SwapMedia[i].Medium);
            return ReadyToGoResident;
        }
    }
    return NotEnoughDiskSpace;  // the last medium, the swap file, had no room
}
