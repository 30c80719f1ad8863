// Walks a guide from its menus (or its first record) along every link and writes what the reader returns as JSON.
#include "guide/dump/guide_dump.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "guide/dump/json_text.h"
#include "guide/dump/long_lines.h"

namespace {

GuideMenuRecord Menu;

std::string Number(long long n) { return std::to_string(n); }

std::string Parent(int32_t position, int16_t line, uint16_t menu, uint16_t item) {
    return "\"parent\": {\"position\": " + Number(position) + ", \"line\": " + Number(line) +
           ", \"menu\": " + Number(menu) + ", \"item\": " + Number(item) + "}";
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
void DumpEntry(int32_t position, int8_t kind, std::string& out, std::deque<int32_t>& links) {
    out += "{\"position\": " + Number(position);
    if (kind == ShortEntryKind) {
        ReadShortEntry(position, ShortEntry);
        out += ", \"kind\": \"short\", \"lines\": ";
        AppendTexts(out, 1, ShortEntry.lineCount, [](uint16_t i) { return ShortLineText(ShortEntry, i); });
        out += ", \"targets\": [";
        for (uint16_t i = 1; i <= ShortEntry.lineCount; ++i) {
            out += (i > 1 ? ", " : "") + Number(ShortLineTarget(ShortEntry, i));
            links.push_back(ShortLineTarget(ShortEntry, i));
        }
        out += "], " + Parent(ShortEntry.parentPosition, ShortEntry.parentLine, ShortEntry.parentMenu, ShortEntry.parentItem) + "}";
        ReleaseShortEntry(ShortEntry);
    } else {
        ReadLongEntry(position, LongEntry);
        out += ", \"kind\": \"long\"";
        AppendLongLines(out);
        out += ", \"seeAlso\": [";
        for (uint16_t i = 1; i <= LongEntry.seeAlsoCount; ++i) {
            out += i > 1 ? ", {\"text\": " : "{\"text\": ";
            AppendJsonString(out, SeeAlsoText(LongEntry, i));
            out += ", \"target\": " + Number(SeeAlsoTarget(LongEntry, i)) + "}";
            links.push_back(SeeAlsoTarget(LongEntry, i));
        }
        out += "], \"previous\": " + Number(PreviousEntry(LongEntry)) + ", \"next\": " + Number(NextEntry(LongEntry)) + ", " +
               Parent(LongEntry.parentPosition, LongEntry.parentLine, LongEntry.parentMenu, LongEntry.parentItem) + "}";
        links.push_back(PreviousEntry(LongEntry));
        links.push_back(NextEntry(LongEntry));
        ReleaseLongEntry(LongEntry);
    }
}

}  // namespace

bool DumpGuide(const char* dosPath, std::string& json) {
    Text path;
    AssignText(path, dosPath, unsigned(std::strlen(dosPath)));
    if (!OpenGuide(path)) return false;
    std::string out = "{\n  \"title\": ";
    AppendJsonString(out, GuideFile.title);
    out += ",\n  \"credits\": [";
    for (uint8_t i = 1; i <= GuideCreditCount; ++i) {
        if (i > 1) out += ", ";
        AppendJsonString(out, GuideCredit(i));
    }
    out += "],\n  \"menus\": [";
    std::deque<int32_t> links;
    for (uint8_t m = 1; m <= GuideFile.menuCount; ++m) {
        ReadMenu(GuideMenuPosition(m), Menu);
        out += m > 1 ? ",\n    {\"title\": " : "\n    {\"title\": ";
        AppendJsonString(out, Menu.title);
        out += ", \"items\": [";
        for (uint16_t j = 1; j <= Menu.itemCount; ++j) {
            out += j > 1 ? ", {\"text\": " : "{\"text\": ";
            AppendJsonString(out, MenuItemText(Menu, j));
            out += ", \"target\": " + Number(MenuItemTarget(Menu, j)) + "}";
            links.push_back(MenuItemTarget(Menu, j));
        }
        out += "]}";
        ReleaseMenu(Menu);
    }
    out += GuideFile.menuCount > 0 ? "\n  ],\n  \"entries\": [" : "],\n  \"entries\": [";
    if (GuideFile.menuCount == 0) links.push_back(GuideHeaderSize());
    std::set<int32_t> seen;
    std::map<int32_t, std::string> entries;
    while (!links.empty()) {
        int32_t position = links.front();
        links.pop_front();
        if (!seen.insert(position).second) continue;
        int8_t kind = EntryKindAt(position);
        if (kind == NoEntryKind) continue;
        DumpEntry(position, kind, entries[position], links);
    }
    bool first = true;
    for (const auto& entry : entries) {
        out += first ? "\n    " : ",\n    ";
        out += entry.second;
        first = false;
    }
    out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    CloseGuide();
    json = out;
    return true;
}
