// An XMS block as a swap medium: its allocation. Its resident routines are in kernel/swap_xms.S.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "kernel/swap_media.h"

bool AllocateXms() {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4300;
    Interrupt(0x2F, r);
    if (r.al != 0x80) return false;
    ClearRegisters(r);
    r.ax = 0x4310;
    Interrupt(0x2F, r);
    FarPointer entry = MakeFar(r.es, r.bx);
    CopyToFar(KernelField(&KernelBlock.XmsEntry), &entry, 4);
    r.ah = 0x09;  // allocate: DX kilobytes, both images
    r.dx = uint16_t(((uint32_t(ResidentParams.SwapLength) + 1023) / 1024) * 2);
    FarCall(entry, r);
    if (r.ax != 1) return false;
    SetKernelWord(&KernelBlock.MemHandle, r.dx);
    uint32_t length = uint32_t(ResidentParams.SwapLength);  // every move carries the whole image
    CopyToFar(KernelField(&KernelBlock.XmsMove.Length), &length, 4);
    return true;
}
