// What the test-only DOS programs share: their parameters, writing a result file, ending with a code.
#pragma once
#include <stdint.h>

enum : uint8_t { ParameterCapacity = 80 };

// Parameter `index` (0 = the first) of the command line, NUL-terminated; false when there are fewer.
bool Parameter(uint8_t index, char (&out)[ParameterCapacity]);
// The command tail from parameter `index` on, as EXEC expects it: length byte, characters, carriage return.
void TailFrom(uint8_t index, uint8_t (&tail)[128]);
// Creates (or truncates) the file and writes the bytes; false when DOS refuses.
bool WriteGuestFile(const char* name, const void* data, uint16_t bytes);
[[noreturn]] void EndProgram(uint8_t code);
// Two hexadecimal digits of `value` at `out`.
void PutHex(char* out, uint8_t value);
