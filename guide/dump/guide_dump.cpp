// Walks a guide from its menus (or its first record) along every link and writes what the reader returns as JSON.
#include "guide/dump/guide_dump.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "guide/dump/html_text.h"
#include "guide/dump/json_text.h"
#include "guide/dump/long_lines.h"
#include "guide/dump/whole_entry.h"

namespace {

GuideMenuRecord Menu;

// Where an entry's object lies in the text of all of them.
struct EntryText {
    int32_t position;
    size_t start;
    size_t length;
};

// `before` and the number, appended in place rather than made as a string: a dump of a damaged guide holds
// thousands of numbers.
void AppendNumber(std::string& out, const char* before, long long n) {
    char digits[24];
    out += before;
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void AppendParent(std::string& out, int32_t position, int16_t line, uint16_t menu, uint16_t item) {
    AppendNumber(out, "\"parent\": {\"position\": ", position);
    AppendNumber(out, ", \"line\": ", line);
    AppendNumber(out, ", \"menu\": ", menu);
    AppendNumber(out, ", \"item\": ", item);
    out += '}';
}

void AppendTexts(std::string& out, uint32_t first, uint32_t last, TextRef (*text)(uint16_t)) {
    out += '[';
    for (uint32_t i = first; i <= last; ++i) {
        if (i > first) out += ", ";
        AppendJsonString(out, text(uint16_t(i)));
    }
    out += ']';
}

// A long entry's first 512 lines under "lines", as a short entry holds them; lines 513 and on under "moreLines",
// present only when the entry has them.
void AppendLongLines(std::string& out) {
    auto text = [](uint16_t i) { return LongLineText(LongEntry, i); };
    uint16_t count = DumpedLongLines();
    out += ", \"lines\": ";
    AppendTexts(out, 1, count < EntryLineLimit ? count : uint16_t(EntryLineLimit), text);
    if (LongEntry.lineCount <= EntryLineLimit) return;
    out += ", \"moreLines\": ";
    AppendTexts(out, EntryLineLimit + 1, count, text);
}

// Reads the entry at `position`, appends its JSON object and queues the positions it links to.
void DumpEntry(int32_t position, int8_t kind, std::string& out, std::vector<int32_t>& links) {
    AppendNumber(out, "{\"position\": ", position);
    if (kind == ShortEntryKind) {
        ReadShortEntry(position, ShortEntry);
        out += ", \"kind\": \"short\", \"lines\": ";
        AppendTexts(out, 1, ShortEntry.lineCount, [](uint16_t i) { return ShortLineText(ShortEntry, i); });
        out += ", \"targets\": [";
        for (uint16_t i = 1; i <= ShortEntry.lineCount; ++i) {
            int32_t target = ShortLineTarget(ShortEntry, i);
            AppendNumber(out, i > 1 ? ", " : "", target);
            links.push_back(target);
        }
        out += "], ";
        AppendParent(out, ShortEntry.parentPosition, ShortEntry.parentLine, ShortEntry.parentMenu,
                     ShortEntry.parentItem);
        out += '}';
        ReleaseShortEntry(ShortEntry);
    } else {
        ReadLongEntry(position, LongEntry);
        out += ", \"kind\": \"long\"";
        AppendLongLines(out);
        out += ", \"seeAlso\": [";
        for (uint16_t i = 1; i <= LongEntry.seeAlsoCount; ++i) {
            out += i > 1 ? ", {\"text\": " : "{\"text\": ";
            AppendJsonString(out, SeeAlsoText(LongEntry, i));
            AppendNumber(out, ", \"target\": ", SeeAlsoTarget(LongEntry, i));
            out += '}';
            links.push_back(SeeAlsoTarget(LongEntry, i));
        }
        AppendNumber(out, "], \"previous\": ", PreviousEntry(LongEntry));
        AppendNumber(out, ", \"next\": ", NextEntry(LongEntry));
        out += ", ";
        AppendParent(out, LongEntry.parentPosition, LongEntry.parentLine, LongEntry.parentMenu, LongEntry.parentItem);
        out += '}';
        links.push_back(PreviousEntry(LongEntry));
        links.push_back(NextEntry(LongEntry));
        ReleaseLongEntry(LongEntry);
    }
}

// Reads the entry whole to see whether the file ends inside it; it is named by its first line that shows something.
void WarnWhenCut(int32_t position, std::vector<std::string>& warnings) {
    static WholeEntry entry;
    ReadWholeEntry(position, entry);
    if (!entry.cut) return;
    std::string title;
    for (size_t i = 0; title.find_first_not_of(' ') == std::string::npos && i < entry.lines.size(); ++i)
        title = LineText(entry.lines[i]);
    warnings.push_back(CutEntryWarning(title, position));
}

}  // namespace

bool DumpGuide(const char* dosPath, std::string& json, std::vector<std::string>* warnings) {
    Text path;
    AssignText(path, dosPath, unsigned(std::strlen(dosPath)));
    if (!OpenGuide(path)) return false;
    std::string& out = json;
    out = "{\n  \"title\": ";
    AppendJsonString(out, GuideFile.title);
    out += ",\n  \"credits\": [";
    for (uint8_t i = 1; i <= GuideCreditCount; ++i) {
        if (i > 1) out += ", ";
        AppendJsonString(out, GuideCredit(i));
    }
    out += "],\n  \"menus\": [";
    // Kept from one dump to the next with their memory, as the fuzzer dumps millions of guides.
    static std::vector<int32_t> links;  // a queue: the links not followed yet from `next` on
    static std::string entries;         // the entries' objects in the order they were read
    static std::vector<EntryText> texts;
    // Only a position inside the file can hold an entry: one mark for each, so that the thousands of links a damaged
    // guide may hold cost no more than the file.
    static std::vector<bool> seen;
    links.clear();
    entries.clear();
    texts.clear();
    seen.assign(size_t(GuideFile.fileSize), false);
    for (uint8_t m = 1; m <= GuideFile.menuCount; ++m) {
        ReadMenu(GuideMenuPosition(m), Menu);
        out += m > 1 ? ",\n    {\"title\": " : "\n    {\"title\": ";
        AppendJsonString(out, Menu.title);
        out += ", \"items\": [";
        for (uint16_t j = 1; j <= Menu.itemCount; ++j) {
            out += j > 1 ? ", {\"text\": " : "{\"text\": ";
            AppendJsonString(out, MenuItemText(Menu, j));
            AppendNumber(out, ", \"target\": ", MenuItemTarget(Menu, j));
            out += '}';
            links.push_back(MenuItemTarget(Menu, j));
        }
        out += "]}";
        ReleaseMenu(Menu);
    }
    out += GuideFile.menuCount > 0 ? "\n  ],\n  \"entries\": [" : "],\n  \"entries\": [";
    if (GuideFile.menuCount == 0) links.push_back(GuideHeaderSize());
    for (size_t next = 0; next < links.size(); ++next) {
        int32_t position = links[next];
        if (position < 0 || position >= GuideFile.fileSize || seen[size_t(position)]) continue;
        seen[size_t(position)] = true;
        int8_t kind = EntryKindAt(position);
        if (kind == NoEntryKind) continue;
        size_t start = entries.size();
        DumpEntry(position, kind, entries, links);
        if (warnings) WarnWhenCut(position, *warnings);
        texts.push_back({position, start, entries.size() - start});
    }
    std::sort(texts.begin(), texts.end(),
              [](const EntryText& a, const EntryText& b) { return a.position < b.position; });
    for (size_t i = 0; i < texts.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out.append(entries, texts[i].start, texts[i].length);
    }
    out += texts.empty() ? "]\n}\n" : "\n  ]\n}\n";
    CloseGuide();
    return true;
}
