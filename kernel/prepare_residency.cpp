// Getting ready to go resident: the resident-copy test, the swap length, the parameters, the swap medium.
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "platform/runtime_platform.h"
#include "runtime/files.h"
#include "runtime/program.h"
#include "kernel/resident_search.h"

ResidentParamsRecord ResidentParams;

namespace {

enum : uint16_t { ResidentMarkerOffset = 0x5C, SignatureOffset = 0x5E };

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
    FarWriteWord(MakeFar(psp, ResidentMarkerOffset), ResidentMarker);
    CopyToFar(MakeFar(psp, SignatureOffset), &params.Signature, uint16_t(params.Signature.length + 1));

    char name[80];
    TextToAsciiz(params.SwapFileName, name);
    CopyToFar(MakeFar(psp, PSP_SwapFileName), name, uint16_t(params.SwapFileName.length + 1));
    int32_t length = params.SwapLength;
    WriteKernel(&KernelBlock.SwapLength, &length, 4);
    FarPointer popup = params.PopupProc;
    WriteKernel(&KernelBlock.PopupProc, &popup, 4);
    FarPointer start = params.SwapStart;
    WriteKernel(&KernelBlock.SwapStart, &start, 4);
}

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
    WriteKernel(&KernelBlock.XmsEntry, &entry, 4);
    r.ah = 0x09;  // allocate: DX kilobytes, both images
    r.dx = uint16_t(((uint32_t(ResidentParams.SwapLength) + 1023) / 1024) * 2);
    FarCall(entry, r);
    if (r.ax != 1) return false;
    SetKernelWord(&KernelBlock.MemHandle, r.dx);
    SetKernelFlag(F_SwapToXms);
    return true;
}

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
    SetKernelFlag(F_SwapToEms);
    return true;
}

// The run time's figure is capped at 2^31 - 1 bytes: on a drive with more free space the plain 32-bit product
// turns negative and the swap file would be refused for lack of room.
int32_t DriveFreeSpace(uint8_t drive) { return DiskFree(drive); }

// A swap file that cannot be created (a folder that does not exist, a read-only file left behind) would stop the
// machine once the vectors are hooked: find that out now, while the program can still end with a message.
bool SwapFileCreatable(const TextOf<SwapFileNameLength>& name) {
    char path[SwapFileNameLength + 1];
    TextToAsciiz(name, path);
    DosFile file;
    CreateFile(file, path, 0);
    if (IoResult() != 0) return false;
    CloseFile(file);
    EraseFile(path);  // going resident creates it anew, hidden and system
    IoResult();
    return true;
}

uint8_t PrepareResidency() {
    uint16_t psp;
    if (FindResident(ResidentParams.Signature, psp)) return AlreadyResident;
    ExpandPath(ResidentParams.SwapFileName);
    int32_t length = ByteDistance(ResidentParams.SwapStart, PlatformHeapEnd());
    if (length & 1) ++length;
    ResidentParams.SwapLength = length;
    PassParameters(ResidentParams);
    uint8_t result = ReadyToGoResident;
    if (length > 0 && !AllocateXms() && !AllocateEms()) {
        int32_t needed = 2 * length;
        // Drive 0 would ask DOS about the current drive: a name like "@:" has no drive and no room at all.
        uint8_t drive = uint8_t(ResidentParams.SwapFileName.chars[0] - 0x40);
        int32_t free = drive >= 1 && drive <= 26 ? DriveFreeSpace(drive) : -1;
        bool room = free > needed && SwapFileCreatable(ResidentParams.SwapFileName);
        result = room ? ReadyToGoResident : NotEnoughDiskSpace;
    }
    return result;
}
