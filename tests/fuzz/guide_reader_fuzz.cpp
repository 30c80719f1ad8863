// libFuzzer target: any bytes as a guide file, opened and walked through every link by the reader.
// Besides the sanitizers' checks: the reader keeps its limits and gives back every heap block it took.
#include <stdint.h>

#include <string>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "platform/host/simulated_pc.h"
#include "guide/dump/guide_dump.h"
#include "runtime/heap.h"
#include "tests/support/fuzz_input.h"

namespace {

// Drive C: of the simulated PC is the fuzz folder, set up once; every input is written there as GUIDE.NG.
const std::string& GuidePath() {
    static const std::string path = [] {
        SimulatedPc::Config config;
        config.driveC = FuzzFolder();
        SimulatedPc::Reset(config);
        return FuzzFolder() + "/GUIDE.NG";
    }();
    return path;
}

// Two positions taken from the input itself (the first inside the first 4 KB), so that reads start at odd places.
void ReadAt(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size && i < 8; i += 4) {
        int32_t position = int32_t(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                   uint32_t(data[i + 3]) << 24);
        if (i % 8 == 0) position = int32_t(uint32_t(position) % 4096);
        GuideMenuRecord menu{};
        ReadMenu(position, menu);
        FuzzCheck(menu.itemCount <= MenuItemLimit);
        ReleaseMenu(menu);
        ReadShortEntry(position, ShortEntry);
        FuzzCheck(ShortEntry.lineCount <= EntryLineLimit);
        for (uint16_t l = 1; l <= ShortEntry.lineCount; ++l) FuzzCheck(ShortLineText(ShortEntry, l).Length() <= 84);
        ReleaseShortEntry(ShortEntry);
        ReadLongEntry(position, LongEntry);
        FuzzCheck(LongEntry.heldCount <= EntryLineLimit && LongEntry.seeAlsoCount <= SeeAlsoLimit);
        // The last line, then back to the middle: the window moves forward, then is read again from line 1.
        for (uint16_t l : {uint16_t(LongEntry.lineCount), uint16_t(LongEntry.lineCount / 2)})
            FuzzCheck(LongLineText(LongEntry, l).Length() <= 84 && LongEntry.heldCount <= EntryLineLimit);
        for (uint16_t s = 1; s <= LongEntry.seeAlsoCount; ++s) FuzzCheck(SeeAlsoText(LongEntry, s).Length() <= 84);
        ReleaseLongEntry(LongEntry);
        EntryKindAt(position);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzInput(GuidePath(), data, size);
    InitHeap();
    InitGuideReader();
    std::string json;
    if (DumpGuide("C:\\GUIDE.NG", json)) {
        FuzzCheck(FreeHeapBytes() == HeapSize);
        Text path;
        AssignText(path, "C:\\GUIDE.NG", 11);
        FuzzCheck(OpenGuide(path));
        FuzzCheck(GuideFile.menuCount <= GuideMenuLimit && GuideFile.title.length <= 84);
        ReadAt(data, size);
        CloseGuide();
    }
    FuzzCheck(FreeHeapBytes() == HeapSize);
    return 0;
}
