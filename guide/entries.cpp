// Entry records: the 26-byte header, short-entry items and lines, long-entry lines and the see-also block.
#include "guide/entries.h"

#include "guide/kept_text.h"

ShortEntryRecord ShortEntry;
LongEntryRecord LongEntry;

namespace {

enum : uint16_t { RecordHeaderSize = 26, ItemSize = 6 };

uint16_t ReadKeptText() {
    char chars[GuideTextLimit];
    return KeepText(chars, ReadTextInto(chars, GuideTextLimit));
}

void SkipText() { ReadTextInto(nullptr, 0); }

uint16_t Kept(uint16_t count, uint16_t limit) { return count < limit ? count : limit; }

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
    SeekTo(PositionPlus(position, RecordHeaderSize));
    for (uint16_t i = 0; i < entry.lineCount; ++i) {
        SeekTo(PositionPlus(GuideFile.position, 2));
        entry.lineTargets[i] = ReadLong();
    }
    SeekTo(PositionPlus(position, RecordHeaderSize + uint32_t(ItemSize) * stored));
    for (uint16_t i = 0; i < entry.lineCount; ++i) entry.lineTexts[i] = ReadKeptText();
}

void ReadLongEntry(int32_t position, LongEntryRecord& entry) {
    SeekTo(PositionPlus(position, 4));
    uint16_t stored = ReadWord();
    uint16_t seeAlso = ReadWord();
    entry.parentLine = int16_t(ReadWord());
    entry.parentPosition = ReadLong();
    entry.parentMenu = ReadWord();
    entry.parentItem = ReadWord();
    entry.previousPosition = ReadLong();
    entry.nextPosition = ReadLong();
    entry.lineCount = Kept(stored, EntryLineLimit);
    for (uint16_t i = 0; i < entry.lineCount; ++i) entry.lineTexts[i] = ReadKeptText();
    for (uint16_t i = entry.lineCount; i < stored; ++i) {
        if (GuideFile.position >= GuideFile.fileSize) {  // every further line is a single NUL
            SeekTo(PositionPlus(GuideFile.position, uint32_t(stored - i)));
            break;
        }
        SkipText();
    }
    entry.seeAlsoCount = 0;
    if (seeAlso == 0) return;
    uint16_t references = ReadWord();
    entry.seeAlsoCount = Kept(references, SeeAlsoLimit);
    for (uint16_t i = 0; i < entry.seeAlsoCount; ++i) entry.seeAlsoTargets[i] = ReadLong();
    SeekTo(PositionPlus(GuideFile.position, 4 * uint32_t(references - entry.seeAlsoCount)));
    for (uint16_t i = 0; i < entry.seeAlsoCount; ++i) entry.seeAlsoTexts[i] = ReadKeptText();
}

TextRef ShortLineText(const ShortEntryRecord& entry, uint16_t i) {
    return KeptText(i >= 1 && i <= entry.lineCount ? entry.lineTexts[i - 1] : NoKeptText);
}

int32_t ShortLineTarget(const ShortEntryRecord& entry, uint16_t i) {
    return i >= 1 && i <= entry.lineCount ? entry.lineTargets[i - 1] : -1;
}

TextRef LongLineText(const LongEntryRecord& entry, uint16_t i) {
    return KeptText(i >= 1 && i <= entry.lineCount ? entry.lineTexts[i - 1] : NoKeptText);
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

void ReleaseLongEntry(LongEntryRecord& entry) {
    for (uint16_t i = 0; i < entry.lineCount && i < EntryLineLimit; ++i) ReleaseText(entry.lineTexts[i]);
    for (uint16_t i = 0; i < entry.seeAlsoCount && i < SeeAlsoLimit; ++i) ReleaseText(entry.seeAlsoTexts[i]);
}
