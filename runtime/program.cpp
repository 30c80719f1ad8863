// The program itself: start-up of the run time, its PSP and path, the vectors it keeps, and its exit.
#include "runtime/program.h"
#include "platform/runtime_platform.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/psp.h"
#include "runtime/vectors.h"

const uint8_t RuntimeVectorList[RuntimeVectorCount] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
FarPointer RuntimeVectors[RuntimeVectorCount];

namespace {
enum : uint16_t { PathCapacity = 79, EnvironmentLimit = 0x8000 };
char Path[PathCapacity + 1];
uint16_t PspSegment;
bool VectorsTaken;
bool BreaksCaught;
bool CtrlCTaken;  // a Ctrl-C that BreakRequested took from the keyboard buffer

// The environment block ends with an empty string; DOS 3 and later follow it with a word count (1) and the
// program's full path.
void ReadProgramPath() {
    Path[0] = 0;
    uint16_t environment = FarReadWord(PspField(PspSegment, offsetof(Psp, Environment)));
    if (environment == 0) return;
    uint16_t at = 0;
    while (at < EnvironmentLimit && FarReadByte(MakeFar(environment, at)) != 0) {
        while (at < EnvironmentLimit && FarReadByte(MakeFar(environment, at)) != 0) ++at;
        ++at;
    }
    if (at >= EnvironmentLimit || FarReadWord(MakeFar(environment, uint16_t(at + 1))) == 0) return;
    at = uint16_t(at + 3);
    uint16_t n = 0;
    for (char c; n < PathCapacity && (c = char(FarReadByte(MakeFar(environment, uint16_t(at + n))))) != 0; ++n) {
        Path[n] = c;
    }
    Path[n] = 0;
}
}  // namespace

void InitRuntime() {
    InitHeap();
    Registers r;
    ClearRegisters(r);
    r.ah = 0x62;
    Interrupt(0x21, r);
    PspSegment = r.bx;
    ReadProgramPath();
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        RuntimeVectors[i] = GetInterruptVector(RuntimeVectorList[i]);
        FarPointer handler = PlatformRuntimeHandler(RuntimeVectorList[i]);
        if (handler.Segment != 0 || handler.Offset != 0) SetInterruptVector(RuntimeVectorList[i], handler);
    }
    VectorsTaken = true;
}

void CatchBreaks() {
    SetInterruptVector(0x1B, PlatformBreakHandler(0x1B));
    SetInterruptVector(0x23, PlatformBreakHandler(0x23));
    BreaksCaught = true;
}

bool BreakRequested(bool& shown) {
    if (!BreaksCaught) return false;
    Registers r;
    ClearRegisters(r);
    r.ah = 0x11;  // is a key waiting?
    Interrupt(0x16, r);
    if (!(r.flags & ZeroFlag) && r.al == 0x03) {
        ClearRegisters(r);
        r.ah = 0x10;
        Interrupt(0x16, r);
        CtrlCTaken = true;
    }
    uint8_t noted = PlatformBreaksNoted();
    shown = (noted & 1) != 0;
    return noted != 0 || CtrlCTaken;
}

const char* ProgramPath() { return Path; }
uint16_t ProgramPsp() { return PspSegment; }

void ExitProgram(uint8_t code) {
    RestoreConsoleAtExit();
    if (VectorsTaken) {
        for (uint8_t i = 0; i < RuntimeVectorCount; ++i) SetInterruptVector(RuntimeVectorList[i], RuntimeVectors[i]);
    }
    Registers r;
    ClearRegisters(r);
    r.ah = 0x4C;
    r.al = code;
    Interrupt(0x21, r);
    for (;;) {
    }
}
