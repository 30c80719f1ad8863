// The lines of a long entry that a dump shows: a count bounded by the end of the file.
#include "guide/dump/long_lines.h"

#include "guide/entries.h"

uint16_t DumpedLongLines() {
    uint16_t first = LongEntry.lineCount < EntryLineLimit ? LongEntry.lineCount : uint16_t(EntryLineLimit);
    return LongEntry.linesInFile > first ? LongEntry.linesInFile : first;
}
