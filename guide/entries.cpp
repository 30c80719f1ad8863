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

// Replaces the window by lines from `first` (one that begins inside the file) on: up to 512 of those that begin
// inside the file, while the heap keeps its reserve (the first line is read in any case). A window that moves forward
// keeps the lines it still covers and reads on after them; otherwise lines from the mark on are reached from there,
// all others from line 1.
void HoldLinesFrom(LongEntryRecord& entry, uint16_t first) {
    uint16_t held = 0;
    uint16_t dropped = uint16_t(first - entry.firstHeld);
    if (dropped < entry.heldCount) {
        for (uint16_t i = 0; i < dropped; ++i) ReleaseText(entry.lineTexts[i]);
        held = uint16_t(entry.heldCount - dropped);
        for (uint16_t i = 0; i < held; ++i) entry.lineTexts[i] = entry.lineTexts[i + dropped];
        uint16_t next = uint16_t(entry.firstHeld + entry.heldCount);
        if (next != 0) {  // 0: the window held the last line there can be, and the mark stays where it is
            entry.markLine = next;
            entry.markPosition = entry.heldEnd;
        }
        SeekTo(entry.heldEnd);
    } else {
        bool fromMark = first >= entry.markLine;
        SeekTo(fromMark ? entry.markPosition : entry.linesStart);
        SkipTexts(uint16_t(first - (fromMark ? entry.markLine : 1)));
        ReleaseHeld(entry);
        entry.markLine = first;
        entry.markPosition = GuideFile.position;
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
    entry.linesInFile = SkipTexts(entry.lineCount);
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

// A line outside the window centres a window of the last one's size on it; when the heap holds fewer lines now, the
// window starts at the line. A line that begins past the end of the file is empty, with nothing to read.
TextRef LongLineText(LongEntryRecord& entry, uint16_t i) {
    if (uint16_t(i - 1) >= entry.linesInFile) return KeptText(NoKeptText);
    uint16_t half = entry.heldCount / 2;
    if (uint16_t(i - entry.firstHeld) >= entry.heldCount) HoldLinesFrom(entry, i > half ? uint16_t(i - half) : 1);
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
