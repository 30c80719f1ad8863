// The kernel's entry points as the rest of the program reaches them, made known by InitKernel.
#pragma once
#include <stdint.h>
#include "platform/machine.h"
#include "platform/text.h"

typedef uint16_t (*CanRemoveProc)() __attribute__((regparm(0)));
typedef void (*PopDownNowProc)() __attribute__((regparm(0)));
using RemoteRequestProc = uint32_t (*)(TextRef signature, uint16_t code);

struct KernelEntryPoints {
    CanRemoveProc CanRemove;    // 0 = removal approved, else the vector table offset that changed
    PopDownNowProc PopDownNow;  // ends the popup at once; never returns
    RemoteRequestProc RemoteRequest;
    FarPointer ResidentBoundary;  // first byte of GoResident: everything below it stays resident
};
extern KernelEntryPoints KernelEntries;

void InitKernel();
// Supplied by the program that links the kernel: the popup procedure that PopupThunk calls, extern "C" and
// regparm(0), on the program's stack with its data segment loaded.
extern "C" void PopupEntryFromKernel() __attribute__((regparm(0)));
