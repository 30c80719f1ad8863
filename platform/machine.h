// The seam between portable code and the PC: one software-interrupt call, I/O ports, far memory, the interrupt flag.
// The DOS build implements it with inline assembly (platform/dos), the host build with a simulated PC (platform/host).
#pragma once
#include <stdint.h>

// A real-mode address: offset first, as a far pointer is stored in memory (vector table, records).
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

inline FarPointer MakeFar(uint16_t segment, uint16_t offset) { return FarPointer{offset, segment}; }
inline uint32_t LinearAddress(FarPointer p) { return (uint32_t(p.Segment) << 4) + p.Offset; }

// The program's own segments and stack: CodeSegment() (where its routines and the kernel block lie),
// DataSegment() (its data, stack and heap; DS = ES = SS) and CurrentStack() (SS:SP as the caller runs). The DOS build
// reads the processor's registers (inline, platform/dos/segments.h); the host build answers from its simulated PC.
#ifdef QUORVA_DOS
#include "platform/dos/segments.h"
#else
uint16_t CodeSegment();
uint16_t DataSegment();
FarPointer CurrentStack();
#endif

// The register record of one interrupt call; the 32-, 16- and 8-bit views overlap as in the processor.
struct Registers {
    union {
        uint32_t eax;
        uint16_t ax;
        struct {
            uint8_t al, ah;
        };
    };
    union {
        uint32_t ebx;
        uint16_t bx;
        struct {
            uint8_t bl, bh;
        };
    };
    union {
        uint32_t ecx;
        uint16_t cx;
        struct {
            uint8_t cl, ch;
        };
    };
    union {
        uint32_t edx;
        uint16_t dx;
        struct {
            uint8_t dl, dh;
        };
    };
    union {
        uint32_t esi;
        uint16_t si;
    };
    union {
        uint32_t edi;
        uint16_t di;
    };
    union {
        uint32_t ebp;
        uint16_t bp;
    };
    uint16_t ds, es;
    uint16_t flags;
};

enum : uint16_t { CarryFlag = 0x0001, ZeroFlag = 0x0040, InterruptFlag = 0x0200 };

// Zeroes every register; ds and es are set to the program's data segment, as DOS calls on near buffers expect.
void ClearRegisters(Registers& r);

// INT number with the registers of `in`; `out` receives every register and the flags after the call.
// `in` and `out` may be the same record.
void Interrupt(uint8_t number, const Registers& in, Registers& out);
inline void Interrupt(uint8_t number, Registers& r) { Interrupt(number, r, r); }

// Far call of a routine that takes and returns its arguments in registers (a driver's entry point, such as the XMS
// driver's): the registers of `in` (flags apart) are loaded, `out` receives every register and the flags after it.
void FarCall(FarPointer routine, const Registers& in, Registers& out);
inline void FarCall(FarPointer routine, Registers& r) { FarCall(routine, r, r); }

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

uint8_t FarReadByte(FarPointer p);
uint16_t FarReadWord(FarPointer p);
void FarWriteByte(FarPointer p, uint8_t value);
void FarWriteWord(FarPointer p, uint16_t value);
void FarCopy(FarPointer destination, FarPointer source, uint16_t bytes);
void CopyFromFar(void* destination, FarPointer source, uint16_t bytes);
void CopyToFar(FarPointer destination, const void* source, uint16_t bytes);

void DisableInterrupts();
void EnableInterrupts();

// Near buffers handed to DOS or the BIOS (DS:DX and the like). On DOS the buffer already is conventional memory and
// this is just DS:offset; the host copies the buffer into a transfer area of the simulated memory and back.
// Transfers nest (a DTA and a file name at once): end them in the reverse order of beginning.
FarPointer BeginTransfer(const void* buffer, uint16_t bytes);
void EndTransfer(void* buffer, uint16_t bytes);
