// Where fuzz targets put each input as a file for the code that reads files: a folder in memory, made once.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>

// A folder of this process's own, in /dev/shm when there is one (no disk writes for millions of inputs); removed
// with its files when the process ends, or by the next target that starts when the process was ended abruptly.
const std::string& FuzzFolder();

// Replaces the file at path with the input's bytes; aborts if it cannot.
void WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size);

// A fuzz target's own check: a failure is a finding, reported as a crash.
inline void FuzzCheck(bool condition) {
    if (!condition) abort();
}
