// Entry records: the 26-byte header, short-entry items and lines, long-entry lines and the see-also block.
#include "guide/entries.h"

#include "guide/kept_text.h"
#include "runtime/heap.h"

ShortEntryRecord ShortEntry;
LongEntryRecord LongEntry;

namespace {

enum : uint16_t { RecordHeaderSize = 26, ItemSize = 6 };
// Heap a long entry's window leaves free for the boxes the viewer opens over it (the About box needs about 4 KiB).
enum : uint16_t { WindowHeapReserve = 5120 };

uint16_t ReadKeptText() {
    char chars[GuideTextLimit];
    return KeepText(chars, ReadTextInto(chars, GuideTextLimit));
}

uint16_t Kept(uint16_t count, uint16_t limit) { return count < limit ? count : limit; }

void ReleaseHeld(LongEntryRecord& entry) {
    for (uint16_t i = 0; i < entry.heldCount; ++i) ReleaseText(entry.lineTexts[i]);
    entry.heldCount = 0;
}

// Positions the reader at the start of `line` (one that begins inside the file), reached from the nearest line before
// it whose position is known: the mark or one of the positions taken when the entry was read.
void SeekToLine(const LongEntryRecord& entry, uint16_t line) {
    uint16_t k = uint16_t((line - 1) / entry.positionStep);
    uint16_t from = uint16_t(1 + k * entry.positionStep);
    int32_t at = entry.linePositions[k];
    if (line >= entry.markLine && entry.markLine > from) {
        from = entry.markLine;
        at = entry.markPosition;
    }
    SeekTo(at);
    SkipTexts(uint16_t(line - from));
}

// A window moving back by fewer lines than it holds keeps the lines it still covers and reads only those before them,
// as many as it lets go at its end; its size stays. False, with no lines held, when the heap's reserve stops the
// reading before all are read: the window never holds a gap.
bool HoldEarlierLines(LongEntryRecord& entry, uint16_t first) {
    uint16_t added = uint16_t(entry.firstHeld - first);
    uint16_t kept = uint16_t(entry.heldCount - added);
    for (uint16_t i = kept; i < entry.heldCount; ++i) ReleaseText(entry.lineTexts[i]);
    for (uint16_t i = kept; i-- > 0;) entry.lineTexts[i + added] = entry.lineTexts[i];
    SeekToLine(entry, first);
    int32_t firstPosition = GuideFile.position;
    uint16_t read = 0;
    uint16_t room = LargestFreeBlock();  // an upper bound of it, as in HoldLinesFrom
    while (read < added && (room >= WindowHeapReserve || (room = LargestFreeBlock()) >= WindowHeapReserve)) {
        uint16_t text = ReadKeptText();
        entry.lineTexts[read++] = text;
        uint16_t taken = uint16_t(KeptText(text).Length() + 4);
        room = room > taken ? uint16_t(room - taken) : 0;
    }
    if (read < added) {
        for (uint16_t i = 0; i < read; ++i) ReleaseText(entry.lineTexts[i]);
        for (uint16_t i = added; i < entry.heldCount; ++i) ReleaseText(entry.lineTexts[i]);
        entry.heldCount = 0;
        return false;
    }
    entry.firstHeld = first;
    entry.markLine = first;
    entry.markPosition = firstPosition;
    entry.heldEnd = -1;  // not known until the window moves forward again
    return true;
}

// Replaces the window by lines from `first` (one that begins inside the file) on: up to 512 of those that begin
// inside the file, while the heap keeps its reserve (the first line is read in any case). A window that moves forward
// keeps the lines it still covers and reads on after them, one that moves back keeps them and reads those before
// them; otherwise the window is read anew from the line.
void HoldLinesFrom(LongEntryRecord& entry, uint16_t first) {
    uint16_t held = 0;
    uint16_t dropped = uint16_t(first - entry.firstHeld);
    uint16_t added = uint16_t(entry.firstHeld - first);
    if (dropped < entry.heldCount) {
        uint16_t next = uint16_t(entry.firstHeld + entry.heldCount);
        // Lines past the window are read only when the next one begins inside the file (0: the window held the
        // last line there can be).
        bool readOn = next != 0 && next <= entry.linesInFile;
        if (readOn && entry.heldEnd == -1) {
            SeekToLine(entry, next);
            entry.heldEnd = GuideFile.position;
        }
        for (uint16_t i = 0; i < dropped; ++i) ReleaseText(entry.lineTexts[i]);
        held = uint16_t(entry.heldCount - dropped);
        for (uint16_t i = 0; i < held; ++i) entry.lineTexts[i] = entry.lineTexts[i + dropped];
        if (readOn) {
            entry.markLine = next;
            entry.markPosition = entry.heldEnd;
        }
        SeekTo(entry.heldEnd);
    } else if (added < entry.heldCount && HoldEarlierLines(entry, first)) {
        return;
    } else {
        SeekToLine(entry, first);
        int32_t firstPosition = GuideFile.position;
        ReleaseHeld(entry);
        entry.markLine = first;
        entry.markPosition = firstPosition;
    }
    entry.firstHeld = first;
    // `room` never exceeds the largest free block, as a text takes at most its length + 4 bytes: the heap is asked
    // again only when that bound falls below the reserve.
    uint16_t room = LargestFreeBlock();
    while (held < EntryLineLimit && held <= uint16_t(entry.linesInFile - first) &&
           (held == 0 || room >= WindowHeapReserve || (room = LargestFreeBlock()) >= WindowHeapReserve)) {
        uint16_t text = ReadKeptText();
        entry.lineTexts[held++] = text;
        uint16_t taken = uint16_t(KeptText(text).Length() + 4);
        room = room > taken ? uint16_t(room - taken) : 0;
    }
    entry.heldCount = held;
    entry.heldEnd = GuideFile.position;
}

// Walks every line from linesStart (to reach the see-also block after them), counting those that begin inside the
// file and keeping the position of every positionStep-th: at most LinePositionsKept for any number of lines.
void TakeLinePositions(LongEntryRecord& entry) {
    uint16_t step = uint16_t(entry.lineCount / LinePositionsKept + 1);
    entry.positionStep = step;
    entry.linesInFile = 0;
    uint16_t k = 0;
    for (uint16_t left = entry.lineCount; left > 0;) {
        uint16_t count = left < step ? left : step;
        entry.linePositions[k++] = GuideFile.position;
        entry.linesInFile = uint16_t(entry.linesInFile + SkipTexts(count));
        left = uint16_t(left - count);
    }
}

}  // namespace

int8_t EntryKindAt(int32_t position) {
    if (position < 0 || position >= GuideFile.fileSize) return NoEntryKind;
    SeekTo(position);
    uint16_t type = ReadWord();
    return type == 0 ? ShortEntryKind : type == 1 ? LongEntryKind : NoEntryKind;
}

void ReadShortEntry(int32_t position, ShortEntryRecord& entry) {
    SeekTo(PositionPlus(position, 4));
    uint16_t stored = ReadWord();
    entry.lineCount = Kept(stored, EntryLineLimit);
    SeekTo(PositionPlus(position, 8));
    entry.parentLine = int16_t(ReadWord());
    entry.parentPosition = ReadLong();
    entry.parentMenu = ReadWord();
    entry.parentItem = ReadWord();
    // An item or a text that begins past the end of the file, and every one after it, reads as zeros: nothing is
    // read for them.
    SeekTo(PositionPlus(position, RecordHeaderSize));
    uint16_t i = 0;
    for (; i < entry.lineCount && GuideFile.position < GuideFile.fileSize; ++i) {
        SeekTo(PositionPlus(GuideFile.position, 2));
        entry.lineTargets[i] = ReadLong();
    }
    for (; i < entry.lineCount; ++i) entry.lineTargets[i] = 0;
    SeekTo(PositionPlus(position, RecordHeaderSize + uint32_t(ItemSize) * stored));
    for (i = 0; i < entry.lineCount && GuideFile.position < GuideFile.fileSize; ++i)
        entry.lineTexts[i] = ReadKeptText();
    for (; i < entry.lineCount; ++i) entry.lineTexts[i] = NoKeptText;
}

void ReadLongEntry(int32_t position, LongEntryRecord& entry) {
    SeekTo(PositionPlus(position, 4));
    entry.lineCount = ReadWord();
    uint16_t seeAlso = ReadWord();
    entry.parentLine = int16_t(ReadWord());
    entry.parentPosition = ReadLong();
    entry.parentMenu = ReadWord();
    entry.parentItem = ReadWord();
    entry.previousPosition = ReadLong();
    entry.nextPosition = ReadLong();
    entry.linesStart = GuideFile.position;
    TakeLinePositions(entry);
    entry.seeAlsoCount = 0;
    if (seeAlso != 0) {
        uint16_t references = ReadWord();
        entry.seeAlsoCount = Kept(references, SeeAlsoLimit);
        for (uint16_t i = 0; i < entry.seeAlsoCount; ++i) entry.seeAlsoTargets[i] = ReadLong();
        SeekTo(PositionPlus(GuideFile.position, 4 * uint32_t(references - entry.seeAlsoCount)));
        for (uint16_t i = 0; i < entry.seeAlsoCount; ++i) entry.seeAlsoTexts[i] = ReadKeptText();
    }
    entry.heldCount = 0;
    entry.firstHeld = 1;
    entry.markLine = 1;
    entry.markPosition = entry.linesStart;
    entry.heldEnd = entry.linesStart;
}

TextRef ShortLineText(const ShortEntryRecord& entry, uint16_t i) {
    return KeptText(i >= 1 && i <= entry.lineCount ? entry.lineTexts[i - 1] : NoKeptText);
}

int32_t ShortLineTarget(const ShortEntryRecord& entry, uint16_t i) {
    return i >= 1 && i <= entry.lineCount ? entry.lineTargets[i - 1] : -1;
}

// A line past the window centres a window of the last one's size on it; a line before it starts one an eighth of that
// size before it, so that paging back reads little at each step (with the window it keeps). When the heap holds fewer
// lines now, the window starts at the line. A line that begins past the end of the file is empty, with nothing to read.
TextRef LongLineText(LongEntryRecord& entry, uint16_t i) {
    if (uint16_t(i - 1) >= entry.linesInFile) return KeptText(NoKeptText);
    if (uint16_t(i - entry.firstHeld) >= entry.heldCount) {
        uint16_t margin = i < entry.firstHeld ? entry.heldCount / 8 : entry.heldCount / 2;
        HoldLinesFrom(entry, i > margin ? uint16_t(i - margin) : 1);
    }
    if (uint16_t(i - entry.firstHeld) >= entry.heldCount) HoldLinesFrom(entry, i);
    uint16_t at = uint16_t(i - entry.firstHeld);
    return KeptText(at < entry.heldCount ? entry.lineTexts[at] : NoKeptText);
}

TextRef SeeAlsoText(const LongEntryRecord& entry, uint16_t i) {
    return KeptText(i >= 1 && i <= entry.seeAlsoCount ? entry.seeAlsoTexts[i - 1] : NoKeptText);
}

int32_t SeeAlsoTarget(const LongEntryRecord& entry, uint16_t i) {
    return i >= 1 && i <= entry.seeAlsoCount ? entry.seeAlsoTargets[i - 1] : -1;
}

int32_t PreviousEntry(const LongEntryRecord& entry) { return entry.previousPosition; }
int32_t NextEntry(const LongEntryRecord& entry) { return entry.nextPosition; }

void ReleaseShortEntry(ShortEntryRecord& entry) {
    for (uint16_t i = 0; i < entry.lineCount && i < EntryLineLimit; ++i) ReleaseText(entry.lineTexts[i]);
}

// The object keeps no lines, so nothing is read again from a guide that may be closed by now.
void ReleaseLongEntry(LongEntryRecord& entry) {
    ReleaseHeld(entry);
    entry.lineCount = 0;
    entry.linesInFile = 0;
    for (uint16_t i = 0; i < entry.seeAlsoCount && i < SeeAlsoLimit; ++i) ReleaseText(entry.seeAlsoTexts[i]);
}
