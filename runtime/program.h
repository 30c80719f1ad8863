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

// Ctrl-C and Ctrl-Break are ignored while the program runs, as a resident program needs: DOS goes on with the call
// it was in. A program that is to stop on them calls CatchBreaks once after InitRuntime: from then on each is noted,
// never acted on inside a DOS call, and BreakRequested tells of it at the program's own safe points.
void CatchBreaks();
// Whether Ctrl-C or Ctrl-Break has come since CatchBreaks; a Ctrl-C waiting in the keyboard buffer is taken, since
// DOS looks for one only in some of its calls. shown is set when DOS has already shown "^C" for it.
bool BreakRequested(bool& shown);

// The vectors the run time keeps while the program runs, in this order: 00h (divide error), 02h (NMI), 1Bh (BIOS
// Ctrl-Break), 21h (DOS), 23h (DOS Ctrl-C), 24h (DOS critical error), 34h-3Fh (coprocessor emulation), 75h
// (coprocessor error). InitRuntime saves each one into RuntimeVectors and installs the run time's own handler where
// the platform has one (PlatformRuntimeHandler: 00h, 1Bh, 23h and 24h); ExitProgram puts the saved ones back.
// While the program is resident the kernel's SwapRuntimeVectors exchanges the table with the live vectors.
enum : uint8_t { RuntimeVectorCount = 19 };
extern const uint8_t RuntimeVectorList[RuntimeVectorCount];
extern FarPointer RuntimeVectors[RuntimeVectorCount];
