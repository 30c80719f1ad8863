// The command line of the program: where the swapped part of its memory begins, the swap directory, whether the
// resident part may go to upper memory, /? and /U.
#pragma once
#include <stdint.h>
#include "platform/machine.h"
#include "platform/text.h"

enum : uint8_t { SwapPathLength = 79 };
extern TextOf<SwapPathLength> SwapPath;
extern FarPointer SwapStart;
extern bool KeepLow;  // "/L": the resident part stays in conventional memory, never in an upper memory block

// The memory landmarks the options choose from, in ascending order.
struct MemoryLandmarks {
    FarPointer ProgramBase;
    FarPointer ResidentBoundary;
    FarPointer HeapBase;
    FarPointer HeapTop;
};
MemoryLandmarks ProgramLandmarks();

// Keeps `kilobytes` resident, but never less than everything below the resident boundary nor more than the program.
FarPointer SwapStartFor(const MemoryLandmarks& landmarks, int16_t kilobytes);

// What a parameter list asks for; the program acts on it (usage, removal) in ParseCommandLine.
enum class CommandAction : uint8_t { Install, ShowUsage, Remove };
struct CommandChoice {
    CommandAction Action;
    FarPointer SwapStart;
    TextOf<SwapPathLength> SwapPath;
    bool KeepLow;
};
// Applies the parameters in order; stops at /?, /H or /U. `parameters` holds them separated by spaces or tabs.
CommandChoice InterpretParameters(const MemoryLandmarks& landmarks, const char* parameters, uint8_t length);

void ParseCommandLine();
void ReportInstallResult(uint8_t result);
