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

const char GuidePath[] = "C:\\GUIDE.NG";

// Every input is the simulated PC's memory file C:\GUIDE.NG, so reading it makes no host file call; the machine is
// set up once, without a host folder for drive C:.
void HoldInput(const uint8_t* data, size_t size) {
    static bool machineSetUp = false;
    if (!machineSetUp) SimulatedPc::Reset(SimulatedPc::Config{});
    machineSetUp = true;
    SimulatedPc::SetMemoryFile(GuidePath, data, size);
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
        FuzzCheck(LongEntry.heldCount <= EntryLineLimit && LongEntry.seeAlsoCount <= SeeAlsoLimit &&
                  LongEntry.linesInFile <= LongEntry.lineCount);
        // The last line, the last one that begins inside the file, then back to the middle of those: the window
        // moves forward, then is read again from line 1.
        for (uint16_t l : {LongEntry.lineCount, LongEntry.linesInFile, uint16_t(LongEntry.linesInFile / 2)})
            FuzzCheck(LongLineText(LongEntry, l).Length() <= 84 && LongEntry.heldCount <= EntryLineLimit);
        for (uint16_t s = 1; s <= LongEntry.seeAlsoCount; ++s) FuzzCheck(SeeAlsoText(LongEntry, s).Length() <= 84);
        ReleaseLongEntry(LongEntry);
        EntryKindAt(position);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HoldInput(data, size);
    InitHeap();
    InitGuideReader();
    static std::string json;  // its memory kept for the next input
    if (DumpGuide(GuidePath, json)) {
        FuzzCheck(FreeHeapBytes() == HeapSize);
        Text path;
        AssignText(path, GuidePath, sizeof GuidePath - 1);
        FuzzCheck(OpenGuide(path));
        FuzzCheck(GuideFile.menuCount <= GuideMenuLimit && GuideFile.title.length <= 84);
        ReadAt(data, size);
        CloseGuide();
    }
    FuzzCheck(FreeHeapBytes() == HeapSize);
    return 0;
}
