// The lines of a long entry that a dump shows: a count bounded by the end of the file.
#include "guide/dump/long_lines.h"

#include "guide/entries.h"
#include "guide/guide_file.h"

uint16_t DumpedLongLines() {
    SeekTo(LongEntry.linesStart);
    uint16_t inFile = 0;
    while (inFile < LongEntry.lineCount && GuideFile.position >= 0 && GuideFile.position < GuideFile.fileSize) {
        ReadTextInto(nullptr, 0);
        ++inFile;
    }
    uint16_t first = LongEntry.lineCount < EntryLineLimit ? LongEntry.lineCount : uint16_t(EntryLineLimit);
    return inFile > first ? inFile : first;
}
