// EMS pages as a swap medium: their allocation. Their resident routines are in kernel/swap_ems.S.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "kernel/swap_media.h"

bool AllocateEms() {
    uint32_t device[3] = {0x584D4D45, 0x30585858, 0};  // "EMMXXXX0", built in place rather than kept as data
    Registers r;
    ClearRegisters(r);
    r.ax = 0x3D02;
    FarPointer name = BeginTransfer(device, sizeof device);
    r.ds = name.Segment;
    r.dx = name.Offset;
    Interrupt(0x21, r);
    EndTransfer(device, sizeof device);
    if (r.flags & CarryFlag) return false;
    uint16_t handle = r.ax;
    ClearRegisters(r);
    r.ah = 0x3E;
    r.bx = handle;
    Interrupt(0x21, r);

    ClearRegisters(r);
    r.ah = 0x41;
    Interrupt(0x67, r);
    if (r.ah != 0) return false;
    SetKernelWord(&KernelBlock.EmsFrame, r.bx);
    uint16_t pages = uint16_t((uint32_t(ResidentParams.SwapLength) + 16383) / 16384);
    SetKernelWord(&KernelBlock.EmsPagesPerImage, pages);
    ClearRegisters(r);
    r.ah = 0x43;
    r.bx = uint16_t(2 * pages);
    Interrupt(0x67, r);
    if (r.ah != 0) return false;
    SetKernelWord(&KernelBlock.MemHandle, r.dx);
    return true;
}
