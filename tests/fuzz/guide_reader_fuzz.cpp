// libFuzzer target: any bytes as a guide file, opened and walked through every link by the reader.
// Besides the sanitizers' checks: the reader keeps its limits and gives back every heap block it took.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "platform/host/simulated_pc.h"
#include "guide/dump/guide_dump.h"
#include "runtime/heap.h"

namespace {

// A folder of its own as drive C: of the simulated PC, set up once; every input is written there as GUIDE.NG.
std::string Folder() {
    static std::string folder = [] {
        std::string pattern = "/tmp/reader-fuzz.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) abort();
        SimulatedPc::Config config;
        config.driveC = pattern;
        SimulatedPc::Reset(config);
        return pattern;
    }();
    return folder;
}

void Check(bool condition) {
    if (!condition) abort();
}

// Positions taken from the input itself, so that reads start at odd places too.
void ReadAt(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        int32_t position = int32_t(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                   uint32_t(data[i + 3]) << 24);
        if (i % 8 == 0) position = int32_t(uint32_t(position) % 4096);
        GuideMenuRecord menu{};
        ReadMenu(position, menu);
        Check(menu.itemCount <= MenuItemLimit);
        ReleaseMenu(menu);
        ReadShortEntry(position, ShortEntry);
        Check(ShortEntry.lineCount <= EntryLineLimit);
        for (uint16_t l = 1; l <= ShortEntry.lineCount; ++l) Check(ShortLineText(ShortEntry, l).Length() <= 84);
        ReleaseShortEntry(ShortEntry);
        ReadLongEntry(position, LongEntry);
        Check(LongEntry.lineCount <= EntryLineLimit && LongEntry.seeAlsoCount <= SeeAlsoLimit);
        for (uint16_t s = 1; s <= LongEntry.seeAlsoCount; ++s) Check(SeeAlsoText(LongEntry, s).Length() <= 84);
        ReleaseLongEntry(LongEntry);
        EntryKindAt(position);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string folder = Folder();
    {
        std::ofstream out(folder + "/GUIDE.NG", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    InitHeap();
    InitGuideReader();
    std::string json;
    if (DumpGuide("C:\\GUIDE.NG", json)) {
        Check(FreeHeapBytes() == HeapSize);
        Text path;
        AssignText(path, "C:\\GUIDE.NG", 11);
        Check(OpenGuide(path));
        Check(GuideFile.menuCount <= GuideMenuLimit && GuideFile.title.length <= 84);
        ReadAt(data, size);
        CloseGuide();
    }
    Check(FreeHeapBytes() == HeapSize);
    return 0;
}
