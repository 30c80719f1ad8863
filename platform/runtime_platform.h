// What each build provides the run time: the memory of its heap and the handlers of the vectors it takes over.
#pragma once
#include <stdint.h>
#include "platform/machine.h"

// The size of the run time's heap; the DOS linker script places as many bytes after the stack.
enum : uint16_t { HeapSize = 25600 };
// The heap's memory: HeapSize bytes of the program's data (near memory on DOS), aligned to 4 bytes.
uint8_t* PlatformHeapArea();
// The far address of the first byte after the heap, the end of the program's memory image.
FarPointer PlatformHeapEnd();
// The run time's own handler for a vector of RuntimeVectorList, or {0, 0} when the run time only keeps the vector
// in its table (saved at start-up, put back at exit and exchanged by SwapRuntimeVectors) without replacing it.
FarPointer PlatformRuntimeHandler(uint8_t vector);
// For a program that stops on Ctrl-C and Ctrl-Break: the handler of INT 23h or INT 1Bh that notes each as it comes
// and returns, and what they have noted: bit 0 a Ctrl-C that DOS found (and showed as "^C"), bit 1 a Ctrl-Break.
FarPointer PlatformBreakHandler(uint8_t vector);
uint8_t PlatformBreaksNoted();
