// The layout of a linked small-model DOS program and the MZ executable made from its raw image.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Offsets from the linker's symbols: code ones from CS:0, data ones from DS:0 (DS = SS follows the code).
struct ProgramLayout {
    uint32_t Entry = 0;
    uint32_t ResidentBoundary = 0;
    uint32_t CodeEnd = 0;
    uint32_t DataEnd = 0;
    uint32_t BssStart = 0;
    uint32_t BssEnd = 0;
    uint32_t StackBottom = 0;
    uint32_t StackTop = 0;
    uint32_t HeapStart = 0;
    uint32_t HeapEnd = 0;
};

// Reads the layout symbols from `nm` output ("value type name" lines); false with `error` when one is missing.
bool ReadLayout(std::istream& symbols, ProgramLayout& layout, std::string& error);

// Empty when the program fits its segments; otherwise says which segment passes 64 KiB, or what else is wrong.
std::string CheckLayout(const ProgramLayout& layout);

// One line: code, the part below ResidentBoundary, data, bss, stack, heap and both segments' use.
std::string SizeReport(const std::string& name, const ProgramLayout& layout);

// The executable: a 32-byte MZ header without relocations, then the code and the initialised data. The header asks
// DOS for exactly the memory of bss, stack and heap (minimum = maximum) and starts at CS:Entry with SS = DS.
// `image` is the raw image (code from offset 0, data from CodeEnd); it must not be longer than CodeEnd + DataEnd.
std::vector<uint8_t> MakeExecutable(const ProgramLayout& layout, std::vector<uint8_t> image);
