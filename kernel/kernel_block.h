// The resident kernel's data block as the C++ side sees it: it lies in the code segment, so C++ reaches it only
// through far accessors (KernelField), never by dereferencing; and the kernel routines C++ calls directly.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "kernel/kernel_layout.h"
#include "platform/machine.h"
#include "runtime/psp.h"

struct XmsMoveRecord {
    uint32_t Length;
    uint16_t SourceHandle;
    uint32_t SourceOffset;
    uint16_t DestinationHandle;
    uint32_t DestinationOffset;
} __attribute__((packed));

struct HookEntry {
    uint8_t Vector;
    FarPointer Previous;
    uint16_t Handler;
} __attribute__((packed));

struct KernelBlockRecord {
    uint16_t Hotkey1;
    uint16_t Hotkey2;
    FarPointer PopupProc;
    uint16_t OwnPsp;
    uint16_t Flags;
    uint8_t DiskBusy;
    uint8_t Countdown;
    FarPointer ProgramStack;  // SP, then SS, as lss loads them
    FarPointer InterruptedStack;
    FarPointer InDosPtr;
    FarPointer InterruptedDta;
    FarPointer OwnDta;
    uint16_t InterruptedPsp;
    uint8_t SavedBreak;
    uint8_t SwapMedium;  // a Medium_ value
    uint16_t SwapHandle;
    uint16_t MemHandle;
    int32_t SwapLength;
    FarPointer SwapStart;
    XmsMoveRecord XmsMove;
    FarPointer XmsEntry;
    uint16_t EmsFrame;
    uint16_t EmsPagesPerImage;
    FarPointer VectorSnapshot[256];
    uint8_t KernelStack[384];
    uint8_t ScreenColumns;
    uint16_t ScreenSegment;
    uint8_t SavedTopRow[160];
    char Messages[SwapInMessageLength + SwapOutMessageLength + SwapFailureMessageLength];
    HookEntry HookTable[HookCount];
    uint8_t HookTableEnd;
    FarPointer TerminateAddress;
} __attribute__((packed));

// Every offset of kernel/kernel_layout.h, which the assembly uses, against this record.
static_assert(offsetof(KernelBlockRecord, Hotkey1) == KB_Hotkey1, "kernel layout");
static_assert(offsetof(KernelBlockRecord, Hotkey2) == KB_Hotkey2, "kernel layout");
static_assert(offsetof(KernelBlockRecord, PopupProc) == KB_PopupProc, "kernel layout");
static_assert(offsetof(KernelBlockRecord, OwnPsp) == KB_OwnPsp, "kernel layout");
static_assert(offsetof(KernelBlockRecord, Flags) == KB_Flags, "kernel layout");
static_assert(offsetof(KernelBlockRecord, DiskBusy) == KB_DiskBusy, "kernel layout");
static_assert(offsetof(KernelBlockRecord, Countdown) == KB_Countdown, "kernel layout");
static_assert(offsetof(KernelBlockRecord, ProgramStack) == KB_ProgramStack, "kernel layout");
static_assert(offsetof(KernelBlockRecord, InterruptedStack) == KB_InterruptedStack, "kernel layout");
static_assert(offsetof(KernelBlockRecord, InDosPtr) == KB_InDosPtr, "kernel layout");
static_assert(offsetof(KernelBlockRecord, InterruptedDta) == KB_InterruptedDta, "kernel layout");
static_assert(offsetof(KernelBlockRecord, OwnDta) == KB_OwnDta, "kernel layout");
static_assert(offsetof(KernelBlockRecord, InterruptedPsp) == KB_InterruptedPsp, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SavedBreak) == KB_SavedBreak, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SwapMedium) == KB_SwapMedium, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SwapHandle) == KB_SwapHandle, "kernel layout");
static_assert(offsetof(KernelBlockRecord, MemHandle) == KB_MemHandle, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SwapLength) == KB_SwapLength, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SwapStart) == KB_SwapStart, "kernel layout");
static_assert(offsetof(KernelBlockRecord, XmsMove) == KB_XmsMove, "kernel layout");
static_assert(offsetof(KernelBlockRecord, XmsEntry) == KB_XmsEntry, "kernel layout");
static_assert(offsetof(KernelBlockRecord, EmsFrame) == KB_EmsFrame, "kernel layout");
static_assert(offsetof(KernelBlockRecord, EmsPagesPerImage) == KB_EmsPagesPerImage, "kernel layout");
static_assert(offsetof(KernelBlockRecord, VectorSnapshot) == KB_VectorSnapshot, "kernel layout");
static_assert(offsetof(KernelBlockRecord, KernelStack) == KB_KernelStack, "kernel layout");
static_assert(offsetof(KernelBlockRecord, ScreenColumns) == KB_ScreenColumns, "kernel layout");
static_assert(offsetof(KernelBlockRecord, ScreenSegment) == KB_ScreenSegment, "kernel layout");
static_assert(offsetof(KernelBlockRecord, SavedTopRow) == KB_SavedTopRow, "kernel layout");
static_assert(offsetof(KernelBlockRecord, Messages) == KB_Messages, "kernel layout");
static_assert(offsetof(KernelBlockRecord, HookTable) == KB_HookTable, "kernel layout");
static_assert(offsetof(KernelBlockRecord, TerminateAddress) == KB_TerminateAddress, "kernel layout");
static_assert(offsetof(KernelBlockRecord, KernelStack) + sizeof(KernelBlockRecord::KernelStack) == KB_KernelStackEnd,
              "kernel layout");
static_assert(offsetof(XmsMoveRecord, Length) == XM_Length, "XMS move layout");
static_assert(offsetof(XmsMoveRecord, SourceHandle) == XM_SourceHandle, "XMS move layout");
static_assert(offsetof(XmsMoveRecord, SourceOffset) == XM_SourceOffset, "XMS move layout");
static_assert(offsetof(XmsMoveRecord, DestinationHandle) == XM_DestinationHandle, "XMS move layout");
static_assert(offsetof(XmsMoveRecord, DestinationOffset) == XM_DestinationOffset, "XMS move layout");
static_assert(sizeof(HookEntry) == HookEntrySize, "hook table layout");
static_assert(offsetof(Psp, SwapFileName) == PSP_SwapFileName, "PSP layout");
static_assert(sizeof(KernelBlockRecord::Messages) == KB_HookTable - KB_Messages, "kernel layout");
static_assert(sizeof(KernelBlockRecord) == KB_Size, "kernel layout");

// Defined in the kernel's assembly, where its address is its offset in the code segment (0); the host build has a
// record of its own, whose image lies at the start of the simulated program's code segment.
extern "C" KernelBlockRecord KernelBlock;

// The segment the kernel runs in: the code segment, or the upper memory block GoResident moved it to.
extern "C" uint16_t KernelSegment;
// The far address of a field of KernelBlock, e.g. KernelField(&KernelBlock.Flags), and of a kernel routine.
FarPointer KernelField(const void* field);
FarPointer KernelRoutine(void (*routine)());
// The far address of a routine of this program.
FarPointer CodeAddress(const void* routine);

uint16_t KernelWord(const void* field);
void SetKernelWord(const void* field, uint16_t value);
void SetKernelFlag(uint16_t flag);
bool KernelFlag(uint16_t flag);

// Kernel routines callable from C++ (they reach KernelBlock through the code segment themselves).
extern "C" {
__attribute__((regparm(0))) void KernelCheckVideoMode();
// Writes the first image to the medium that Flags names (a new swap file when no other is set); halts on failure.
__attribute__((regparm(0))) void KernelFirstImage();
__attribute__((regparm(0))) uint16_t KernelCanRemove();
// Ends the popup from any depth of the popup procedure; never returns.
[[noreturn]] __attribute__((regparm(0))) void KernelPopDownNow();
// Entered by DOS in the parent's context once this program has gone resident.
void KernelTerminated();
void TimerHook();
void KeyboardHook();
void DiskHook();
void KeyWaitHook();
void AbsReadHook();
void AbsWriteHook();
void IdleHook();
void IgnoreBreak();
void RemoteEntry();
void PopupCriticalError();
void PopupThunk();
// Far call from C++ of a resident copy's RemoteEntry (code in; DX:AX out).
__attribute__((regparm(0))) uint32_t CallRemoteEntry(uint32_t entry, uint32_t code);
}
