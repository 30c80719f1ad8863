// Entries and menus read whole for the dumps: every line, item and reference the record holds, every line to its
// NUL, where the viewer's objects keep what its memory allows. Read through the same positioned reader.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/text.h"

struct WholeEntry {
    int8_t kind;                     // ShortEntryKind or LongEntryKind
    std::vector<std::string> lines;  // raw, display codes kept
    std::vector<int32_t> targets;    // a short entry's: where line i + 1 leads
    std::vector<std::string> seeAlsoTexts;
    std::vector<int32_t> seeAlsoTargets;
    int32_t parentPosition;
    int16_t parentLine;  // counted from 0, -1 none
    int32_t previousPosition;
    int32_t nextPosition;
    // The file ends inside the record: what lies past the end is left out (a hostile count reads nothing more).
    bool cut;
};

struct WholeMenu {
    std::string title;
    std::vector<std::string> items;
    std::vector<int32_t> targets;
};

// The positions of the open guide's menus (at `path`), as many as its header names, where the viewer holds ten: the
// menu records that lie back to back behind the header.
std::vector<int32_t> WholeMenuPositions(TextRef path);
// Reads the entry at `position`, which EntryKindAt found to be one.
void ReadWholeEntry(int32_t position, WholeEntry& entry);
void ReadWholeMenu(int32_t position, WholeMenu& menu);

// The warning for an entry the guide's end cuts short, naming it by its title (code page 437; left out when blank)
// and its position.
std::string CutEntryWarning(const std::string& title, int32_t position);
