// The program segment prefix as DOS lays it out, with the places this program keeps its own data in: it is read
// and written field by field through the far-memory accessors, PspField(psp, offsetof(Psp, Environment)).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "platform/machine.h"

struct Psp {
    uint8_t TerminateCall[2];  // INT 20h
    uint16_t EndOfMemory;      // the segment after the program's memory block
    uint8_t Reserved04[6];
    FarPointer TerminateAddress;  // where DOS continues when the program ends
    FarPointer BreakAddress;
    FarPointer CriticalErrorAddress;
    uint16_t ParentPsp;
    uint8_t HandleTable[20];
    uint16_t Environment;  // segment of the environment block, 0 for none
    FarPointer SavedStack;
    uint16_t HandleCount;
    FarPointer HandleTablePointer;
    uint8_t Reserved38[36];
    // The first default file control block, which this program does not use otherwise: a resident copy's marks,
    // read by later copies.
    uint16_t ResidentMarker;
    uint8_t Signature[21];  // a length byte, then up to 20 characters
    FarPointer RemoteEntryPointer;
    uint8_t Reserved77[9];
    uint8_t CommandTail[48];  // a length byte, then the characters, which may run on into SwapFileName
    // The second half of the command tail, which DOS no longer needs once the program runs: the resident kernel's
    // swap file path, NUL-terminated.
    char SwapFileName[80];
} __attribute__((packed));
static_assert(sizeof(Psp) == 256, "PSP layout");
static_assert(offsetof(Psp, TerminateAddress) == 0x0A, "PSP layout");
static_assert(offsetof(Psp, HandleTable) == 0x18, "PSP layout");
static_assert(offsetof(Psp, Environment) == 0x2C, "PSP layout");
static_assert(offsetof(Psp, HandleTablePointer) == 0x34, "PSP layout");
static_assert(offsetof(Psp, ResidentMarker) == 0x5C, "PSP layout");
static_assert(offsetof(Psp, Signature) == 0x5E, "PSP layout");
static_assert(offsetof(Psp, RemoteEntryPointer) == 0x73, "PSP layout");
static_assert(offsetof(Psp, CommandTail) == 0x80, "PSP layout");

enum : uint16_t { CommandTailCapacity = 127 };  // characters after the tail's length byte

// The far address of the field at `offset` in the PSP at segment `psp`.
inline FarPointer PspField(uint16_t psp, size_t offset) { return MakeFar(psp, uint16_t(offset)); }
