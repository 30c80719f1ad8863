// Short and long entries: the two entry objects, reading them from their records, their queries and release.
// A long entry of any length holds a window of its lines and reads others from the file as they are asked for.
#pragma once
#include <stdint.h>

#include "guide/reader.h"

enum : uint16_t { EntryLineLimit = 512 };
enum : uint8_t { SeeAlsoLimit = 20, LinePositionsKept = 128 };
enum : int8_t { ShortEntryKind = 0, LongEntryKind = 1, NoEntryKind = -1 };

// Arrays hold line (or reference) i at index i - 1; texts are kept texts (guide/kept_text.h), 0 absent and empty.
struct ShortEntryRecord {
    uint16_t lineCount;
    int32_t parentPosition;
    int16_t parentLine;  // counted from 0, -1 none
    uint16_t parentMenu;
    uint16_t parentItem;
    int32_t lineTargets[EntryLineLimit];
    uint16_t lineTexts[EntryLineLimit];
};

// Fields most code reads come first, at small offsets (shorter instructions in the DOS build).
struct LongEntryRecord {
    uint16_t lineCount;    // every line of the record; 0 once released
    uint16_t linesInFile;  // lines 1 to this begin inside the file; the others begin past its end and read empty
    // The held window: lines firstHeld ... firstHeld + heldCount - 1 at lineTexts[0 ...]. File positions: linesStart
    // of line 1, heldEnd of the line after the window, markPosition of line markLine (the window's first, or the
    // first line it read when it last moved forward over lines it kept).
    uint16_t firstHeld;
    uint16_t heldCount;
    uint16_t markLine;
    int32_t linesStart;
    int32_t heldEnd;
    int32_t markPosition;
    int32_t parentPosition;
    int16_t parentLine;
    uint16_t parentMenu;
    uint16_t parentItem;
    int32_t previousPosition;
    int32_t nextPosition;
    uint16_t seeAlsoCount;
    uint16_t seeAlsoTexts[SeeAlsoLimit];
    int32_t seeAlsoTargets[SeeAlsoLimit];
    uint16_t lineTexts[EntryLineLimit];
    // File positions of lines 1, 1 + positionStep, 1 + 2 * positionStep ..., taken when the entry is read, so that a
    // window moving back starts reading at most positionStep - 1 lines before its first line.
    uint16_t positionStep;
    int32_t linePositions[LinePositionsKept];
};

// The viewer's two entry objects, one of each kind for the whole program life.
extern ShortEntryRecord ShortEntry;
extern LongEntryRecord LongEntry;

// 0 short, 1 long, -1 no entry (negative position, past the end of the file, or another record type).
int8_t EntryKindAt(int32_t position);
// Fill the object from the record at `position`; its previous texts must have been released. A short entry of more
// than 512 lines keeps the first 512. A long entry keeps its see-also block and holds a window of its lines, read as
// they are asked for: at most 512, as many as the heap holds while it keeps room for the viewer's boxes, none that
// begins past the end of the file. Texts the heap cannot hold read as empty.
void ReadShortEntry(int32_t position, ShortEntryRecord& entry);
void ReadLongEntry(int32_t position, LongEntryRecord& entry);

// Indexes count from 1; past the count a text is empty and a target -1.
TextRef ShortLineText(const ShortEntryRecord& entry, uint16_t i);
int32_t ShortLineTarget(const ShortEntryRecord& entry, uint16_t i);
// A line outside the held window moves the window there (the reader is positioned anew), unless it begins past the
// end of the file; the text stays valid until the next call.
TextRef LongLineText(LongEntryRecord& entry, uint16_t i);
TextRef SeeAlsoText(const LongEntryRecord& entry, uint16_t i);
int32_t SeeAlsoTarget(const LongEntryRecord& entry, uint16_t i);
int32_t PreviousEntry(const LongEntryRecord& entry);
int32_t NextEntry(const LongEntryRecord& entry);

void ReleaseShortEntry(ShortEntryRecord& entry);
void ReleaseLongEntry(LongEntryRecord& entry);
