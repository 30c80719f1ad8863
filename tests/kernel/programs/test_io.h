// Small DOS helpers of the kernel's test programs: result files, numbers, the command tail, memory and keys.
#pragma once
#include <stdint.h>
#include "platform/machine.h"

// Creates (or empties) the file and writes the text; nothing happens on failure.
void WriteTextFile(const char* name, const char* text);
// Appends the text to the file, creating it when missing.
void AppendTextFile(const char* name, const char* text);
// Decimal digits of `value` at `out`, NUL-terminated; returns the end.
char* PutNumber(char* out, uint32_t value);
// Copies `text` to `out`; returns the end (NUL-terminated).
char* PutText(char* out, const char* text);
// The program's command tail without leading blanks, NUL-terminated.
void CommandTail(char (&out)[128]);
uint16_t CurrentPsp();
// Points `vector` at `handler` (in the code segment) and keeps the vector's old far pointer at `previous`, a
// 4-byte field of the code segment that the handler chains through.
void HookVector(uint8_t vector, void (*handler)(), char* previous);
// Ends the program with the DOS keep call, keeping its memory up to ResidentBoundary, where its hooks lie.
void KeepHooksResident();
// BIOS timer ticks since midnight.
uint32_t TimerTicks();
// INT 16h AH=01h / 00h.
bool KeyWaiting();
uint16_t ReadBiosKey();
// Runs a program (full file name) with a parameter text; returns its exit code, or -1 when it could not start.
int RunProgram(const char* program, const char* parameters);
