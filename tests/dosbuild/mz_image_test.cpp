// The MZ image tool: layout from nm output, segment limits, and the header DOS loads the program by.
#include <gtest/gtest.h>

#include <sstream>

#include "cmake/mzimage/mz_image.h"

namespace {
ProgramLayout Layout(uint32_t codeEnd, uint32_t dataEnd, uint32_t bss, uint32_t stack, uint32_t heap) {
    ProgramLayout l;
    l.Entry = 0x20;
    l.ResidentBoundary = 0x10;
    l.CodeEnd = codeEnd;
    l.DataEnd = dataEnd;
    l.BssStart = dataEnd;
    l.BssEnd = dataEnd + bss;
    l.StackBottom = l.BssEnd;
    l.StackTop = l.StackBottom + stack;
    l.HeapStart = l.StackTop;
    l.HeapEnd = l.HeapStart + heap;
    return l;
}

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

TEST(MzImage, ReadsTheLayoutSymbolsAndNamesAMissingOne) {
    std::istringstream nm(
        "00000020 T _start\n00000010 T ResidentBoundary\n00001000 T __code_end\n00000040 D __data_end\n"
        "00000040 B __bss_start\n00000050 B __bss_end\n00000050 B __stack_bottom\n00001438 B __stack_top\n"
        "00001438 B __heap_start\n00007838 B __heap_end\n         U unrelated\n00000100 t local_name\n");
    ProgramLayout layout;
    std::string error;
    ASSERT_TRUE(ReadLayout(nm, layout, error)) << error;
    EXPECT_EQ(layout.Entry, 0x20u);
    EXPECT_EQ(layout.CodeEnd, 0x1000u);
    EXPECT_EQ(layout.StackTop, 0x1438u);
    EXPECT_EQ(layout.HeapEnd, 0x7838u);

    std::istringstream partial("00000020 T _start\n00001000 T __code_end\n");
    EXPECT_FALSE(ReadLayout(partial, layout, error));
    EXPECT_EQ(error, "symbol ResidentBoundary missing");
}

TEST(MzImage, SegmentLimits) {
    struct Case {
        ProgramLayout layout;
        const char* error;  // start of the message, "" when the layout fits
    };
    const Case cases[] = {
        {Layout(0x10000, 0x40, 0x10, 5096, 25600), ""},
        {Layout(0x10010, 0x40, 0x10, 5096, 25600), "code segment of 65552 bytes"},
        {Layout(0x1000, 0x40, 0x10000 - 0x40 - 5096 - 25600, 5096, 25600), ""},
        {Layout(0x1000, 0x40, 0x10001 - 0x40 - 5096 - 25600, 5096, 25600), "data segment of 65537 bytes"},
        {Layout(0x1008, 0x40, 0x10, 5096, 25600), "code or data end not on a paragraph"},
    };
    for (const Case& c : cases) {
        const std::string error = CheckLayout(c.layout);
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        EXPECT_EQ(error.empty(), std::string(c.error).empty()) << error;
    }
}

TEST(MzImage, HeaderAsksForExactlyTheMemoryBeyondTheImage) {
    const ProgramLayout layout = Layout(0x1230, 0x50, 0x22, 5096, 25600);
    const std::vector<uint8_t> image(0x1230 + 0x20, 0xAB);
    const std::vector<uint8_t> exe = MakeExecutable(layout, image);
    const uint32_t fileBytes = 32 + 0x1230 + 0x50;
    ASSERT_EQ(exe.size(), fileBytes);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    EXPECT_EQ(Word(exe, 0x02), fileBytes % 512);
    EXPECT_EQ(Word(exe, 0x04), (fileBytes + 511) / 512);
    EXPECT_EQ(Word(exe, 0x06), 0);
    EXPECT_EQ(Word(exe, 0x08), 2);
    const uint32_t extra = (layout.HeapEnd - 0x50 + 15) / 16;
    EXPECT_EQ(Word(exe, 0x0A), extra);
    EXPECT_EQ(Word(exe, 0x0C), extra);
    EXPECT_EQ(Word(exe, 0x0E), 0x123);
    EXPECT_EQ(Word(exe, 0x10), layout.StackTop);
    EXPECT_EQ(Word(exe, 0x14), 0x20);
    EXPECT_EQ(Word(exe, 0x16), 0);
    // The image follows the header; what the raw image lacks of the data is zero.
    EXPECT_EQ(exe[32], 0xAB);
    EXPECT_EQ(exe[32 + 0x1230 + 0x1F], 0xAB);
    EXPECT_EQ(exe[32 + 0x1230 + 0x20], 0);
    // Load image plus extra memory covers the data segment's end exactly to the paragraph.
    EXPECT_EQ((fileBytes - 32) / 16 + extra, (0x1230 + layout.HeapEnd + 15) / 16);
}

TEST(MzImage, SizeReportNamesEveryPart) {
    const std::string report = SizeReport("TEST.EXE", Layout(0x1000, 0x40, 0x10, 5096, 25600));
    EXPECT_EQ(report,
              "TEST.EXE: code 4096 (below ResidentBoundary 16), data 64, bss 16, stack 5096, heap 25600; "
              "code segment 4096 of 65536, data segment 30776 of 65536");
}
}  // namespace
