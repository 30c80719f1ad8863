// The program itself: its path, its PSP, its exit with a code and the interrupt vectors the run time takes over.
#pragma once
#include <stdint.h>
#include "platform/machine.h"

void InitRuntime();
// Full path of the program file, as DOS started it.
const char* ProgramPath();
uint16_t ProgramPsp();
// Runs the exit handler (cursor shape and video mode back as at start-up) and ends with the code.
[[noreturn]] void ExitProgram(uint8_t code);

// The vectors the run time takes over while the program runs: divide error (00h), BIOS Ctrl-Break (1Bh),
// DOS Ctrl-C (23h) and DOS critical error (24h). RuntimeVectors holds one saved far pointer for each, in this order.
enum : uint8_t { RuntimeVectorCount = 4 };
extern const uint8_t RuntimeVectorList[RuntimeVectorCount];
extern FarPointer RuntimeVectors[RuntimeVectorCount];
