// Entry and menu records read to their last byte: the layouts of guide/entries.cpp and guide/guide_menu.cpp without
// the viewer's limits, stopping at the end of the file.
#include "guide/dump/whole_entry.h"

#include "guide/dump/cp437.h"
#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/reader.h"

namespace {

enum : uint16_t { RecordHeaderSize = 26, ItemSize = 6, MenuRecordType = 2 };

bool InFile() { return GuideFile.position < GuideFile.fileSize; }

// The text from the reader's position to its NUL, however long; false when the file ends first.
bool ReadWholeText(std::string& text) {
    text.clear();
    while (InFile()) {
        uint8_t c = ReadByte();
        if (c == 0) return true;
        text += char(c);
    }
    return false;
}

// Reads up to `count` texts into `texts`, one that the end of the file cuts as far as the file holds it; false when
// the file ends before the last of them does.
bool ReadWholeTexts(uint32_t count, std::vector<std::string>& texts) {
    texts.clear();
    for (uint32_t i = 0; i < count; ++i) {
        texts.emplace_back();
        if (!ReadWholeText(texts.back())) {
            if (texts.back().empty()) texts.pop_back();
            return false;
        }
    }
    return true;
}

// Reads `count` positions; false when the file ends before the last one.
bool ReadLongs(uint32_t count, uint32_t skipBefore, std::vector<int32_t>& values) {
    values.clear();
    for (uint32_t i = 0; i < count; ++i) {
        if (skipBefore) SeekTo(PositionPlus(GuideFile.position, skipBefore));
        if (GuideFile.position > GuideFile.fileSize - 4) return false;
        values.push_back(ReadLong());
    }
    return true;
}

}  // namespace

std::vector<int32_t> WholeMenuPositions(TextRef path) {
    GuideText title;
    uint8_t stored = 0;
    ReadGuideTitle(path, title, stored);
    std::vector<int32_t> positions;
    for (int32_t at = GuideHeaderSize(); positions.size() < stored && at >= 0 && at < GuideFile.fileSize;) {
        SeekTo(at);
        if (ReadWord() != MenuRecordType) break;
        positions.push_back(at);
        at = PositionPlus(at, uint32_t(ReadWord()) + RecordHeaderSize);
    }
    return positions;
}

void ReadWholeEntry(int32_t position, WholeEntry& entry) {
    entry.kind = EntryKindAt(position);
    SeekTo(PositionPlus(position, 4));
    uint16_t count = ReadWord();
    uint16_t seeAlso = ReadWord();
    entry.parentLine = int16_t(ReadWord());
    entry.parentPosition = ReadLong();
    SeekTo(PositionPlus(position, 18));
    entry.previousPosition = ReadLong();
    entry.nextPosition = ReadLong();
    entry.seeAlsoTexts.clear();
    entry.seeAlsoTargets.clear();
    entry.targets.clear();
    bool cut = GuideFile.position > GuideFile.fileSize;
    SeekTo(PositionPlus(position, RecordHeaderSize));
    if (entry.kind == ShortEntryKind) {
        entry.previousPosition = entry.nextPosition = -1;
        cut = !ReadLongs(count, 2, entry.targets) || cut;
        SeekTo(PositionPlus(position, RecordHeaderSize + uint32_t(ItemSize) * count));
        cut = !ReadWholeTexts(uint32_t(entry.targets.size()), entry.lines) || cut;
        entry.targets.resize(entry.lines.size());
    } else {
        cut = !ReadWholeTexts(count, entry.lines) || cut;
        if (seeAlso != 0 && !cut) {
            cut = GuideFile.position > GuideFile.fileSize - 2;
            uint16_t references = cut ? 0 : ReadWord();
            cut = !ReadLongs(references, 0, entry.seeAlsoTargets) ||
                  !ReadWholeTexts(uint32_t(entry.seeAlsoTargets.size()), entry.seeAlsoTexts) || cut;
            entry.seeAlsoTargets.resize(entry.seeAlsoTexts.size());
        }
    }
    entry.cut = cut;
}

void ReadWholeMenu(int32_t position, WholeMenu& menu) {
    SeekTo(PositionPlus(position, 4));
    uint16_t stored = ReadWord();
    uint16_t count = stored == 0 ? 0 : uint16_t(stored - 1);
    SeekTo(PositionPlus(position, 26));
    ReadLongs(count, 0, menu.targets);
    SeekTo(PositionPlus(position, 22 + 12 * uint32_t(stored)));
    ReadWholeText(menu.title);
    ReadWholeTexts(uint32_t(menu.targets.size()), menu.items);
    menu.targets.resize(menu.items.size());
}

std::string CutEntryWarning(const std::string& title, int32_t position) {
    // An entry cut before anything of it shows is named by its offset alone.
    std::string name = title.find_first_not_of(' ') == std::string::npos ? "" : " \"" + Utf8Of(title) + "\"";
    return "the guide ends inside the entry" + name + " at offset " + std::to_string(position) +
           ": what lies past the end is missing";
}
