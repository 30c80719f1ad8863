// The memory file of the simulated PC: a file held in memory (SetMemoryFile) that handles open, read, write and seek
// without host file calls, so that a fuzzing input reaches the reader as a file.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

// Whether `dosPath` names the memory file (a handle on it has the descriptor MemoryFileHandle).
bool IsMemoryFile(const std::string& dosPath);
void ReadMemoryFile(Registers& r, OpenHostFile& file);
// As on a host file: a write past the end fills the gap with zeros, a write of zero bytes cuts the file there.
void WriteMemoryFile(Registers& r, OpenHostFile& file, const std::vector<uint8_t>& data);
// The new position after a seek from `origin` (0 start, 1 position, 2 end), -1 when it would leave the 32-bit range.
int64_t SeekMemoryFile(OpenHostFile& file, uint8_t origin, int32_t distance);

}  // namespace SimulatedPc
