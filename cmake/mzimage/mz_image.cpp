// Reads the program's layout from its symbols, checks the 64 KiB segments, reports sizes and writes the MZ header.
#include "cmake/mzimage/mz_image.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {
// Turns the linker's symbols into a layout, and that layout into a verdict, a size line and an
// executable. ReadLayout fills a ProgramLayout through the Fields table, and the other functions
// only read it. MakeExecutable divides and narrows the offsets without testing them, so a layout
// has to pass CheckLayout first.
constexpr uint32_t SegmentLimit = 0x10000;
constexpr uint32_t HeaderBytes = 32;

struct Field {
    const char* symbol;
    uint32_t ProgramLayout::*member;
};
// Each row is a required symbol: ReadLayout fails when one is absent, and a layout member without
// a row keeps its old value.
const Field Fields[] = {
    {"_start", &ProgramLayout::Entry},
    {"ResidentBoundary", &ProgramLayout::ResidentBoundary},
    {"__code_end", &ProgramLayout::CodeEnd},
    {"__data_end", &ProgramLayout::DataEnd},
    {"__bss_start", &ProgramLayout::BssStart},
    {"__bss_end", &ProgramLayout::BssEnd},
    {"__stack_bottom", &ProgramLayout::StackBottom},
    {"__stack_top", &ProgramLayout::StackTop},
    {"__heap_start", &ProgramLayout::HeapStart},
    {"__heap_end", &ProgramLayout::HeapEnd},
};

// Stores the low byte first, as MZ header words need, and drops bits above 16: 0x1234 becomes 34
// 12.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}
}  // namespace

bool ReadLayout(std::istream& symbols, ProgramLayout& layout, std::string& error) {
    std::map<std::string, uint32_t> values;
    std::string line;
    while (std::getline(symbols, line)) {
        std::istringstream fields(line);
        std::string value, type, name;
        // Undefined symbols have no value column, so their lines yield two fields and are skipped.
        if (!(fields >> value >> type >> name)) continue;
        try {
            // A name that occurs twice keeps its last value.
            values[name] = uint32_t(std::stoul(value, nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
    }
    for (const Field& field : Fields) {
        auto found = values.find(field.symbol);
        if (found == values.end()) {
            error = std::string("symbol ") + field.symbol + " missing";
            return false;
        }
        layout.*field.member = found->second;
    }
    return true;
}

std::string CheckLayout(const ProgramLayout& layout) {
    if (layout.CodeEnd > SegmentLimit) {
        return "code segment of " + std::to_string(layout.CodeEnd) + " bytes passes 64 KiB";
    }
    // Data offsets count from DS:0, so HeapEnd is the whole segment's size; exactly 65536 still
    // passes.
    if (layout.HeapEnd > SegmentLimit) {
        return "data segment of " + std::to_string(layout.HeapEnd) + " bytes passes 64 KiB";
    }
    // The header gives SS in 16-byte paragraphs, so a remainder in CodeEnd would be lost and shift
    // all data addresses.
    if (layout.CodeEnd % 16 != 0 || layout.DataEnd % 16 != 0) return "code or data end not on a paragraph";
    if (layout.Entry >= layout.CodeEnd) return "entry point outside the code";
    // Only the stack must be non-empty; equal bounds elsewhere mean an empty area. This order
    // keeps the unsigned subtractions in SizeReport and MakeExecutable from wrapping.
    if (!(layout.DataEnd <= layout.BssStart && layout.BssStart <= layout.BssEnd &&
          layout.BssEnd <= layout.StackBottom && layout.StackBottom < layout.StackTop &&
          layout.StackTop <= layout.HeapStart && layout.HeapStart <= layout.HeapEnd)) {
        return "data, bss, stack and heap out of order";
    }
    return "";
}

std::string SizeReport(const std::string& name, const ProgramLayout& layout) {
    std::ostringstream out;
    out << name << ": code " << layout.CodeEnd << " (below ResidentBoundary " << layout.ResidentBoundary << "), data "
        << layout.DataEnd << ", bss " << (layout.BssEnd - layout.BssStart) << ", stack "
        << (layout.StackTop - layout.StackBottom) << ", heap " << (layout.HeapEnd - layout.HeapStart)
        << "; code segment " << layout.CodeEnd << " of 65536, data segment " << layout.HeapEnd << " of 65536";
    return out.str();
}

std::vector<uint8_t> MakeExecutable(const ProgramLayout& layout, std::vector<uint8_t> image) {
    // Pads a short raw image with zeros, so the file size follows from the layout alone.
    image.resize(layout.CodeEnd + layout.DataEnd, 0);
    const uint32_t fileBytes = HeaderBytes + uint32_t(image.size());
    // Rounds up to whole paragraphs: 100 bytes give 115 / 16 = 7.
    const uint32_t extraParagraphs = (layout.HeapEnd - layout.DataEnd + 15) / 16;
    std::vector<uint8_t> exe(fileBytes, 0);
    std::copy(image.begin(), image.end(), exe.begin() + HeaderBytes);
    exe[0] = 'M';
    exe[1] = 'Z';
    // Bytes used in the last 512-byte page, 0 meaning a full one: 1000 bytes give 488 here and 2
    // pages below.
    PutWord(exe, 0x02, fileBytes % 512);
    PutWord(exe, 0x04, (fileBytes + 511) / 512);
    PutWord(exe, 0x06, 0);                    // relocations
    PutWord(exe, 0x08, HeaderBytes / 16);     // header paragraphs
    PutWord(exe, 0x0A, extraParagraphs);      // minimum extra memory
    PutWord(exe, 0x0C, extraParagraphs);      // maximum extra memory
    PutWord(exe, 0x0E, layout.CodeEnd / 16);  // SS relative to the load segment
    PutWord(exe, 0x10, layout.StackTop);      // SP
    PutWord(exe, 0x14, layout.Entry);         // IP
    PutWord(exe, 0x16, 0);                    // CS relative to the load segment
    PutWord(exe, 0x18, 0x1C);                 // relocation table offset
    return exe;
}
