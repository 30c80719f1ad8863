// The entries of a guide as its web site shows them: every entry reachable from the menus (or the first record),
// read whole, with the title and page name each gets.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "guide/dump/whole_entry.h"
#include "platform/text.h"

struct SiteEntry {
    int32_t position;
    WholeEntry record;
    // Code page 437: the menu item, short-entry line or see-also text that first leads here (display codes
    // interpreted, blanks run together), else the entry's first line that shows something.
    std::string title;
    // The title's columns, as a list line has them: its parts between runs of two or more blanks (tidied).
    std::vector<std::string> titleColumns;
    std::string page;  // file name: see PageNames
};

struct SiteGuide {
    std::string title;                 // code page 437
    std::vector<std::string> credits;  // up to the last that holds something
    std::vector<WholeMenu> menus;
    std::vector<SiteEntry> entries;     // in reading order: breadth first from the menus
    std::map<int32_t, size_t> entryAt;  // position -> index in entries
    const SiteEntry* Find(int32_t position) const;
};

// The text with blanks at its ends dropped and runs of them made one.
std::string TidyText(const std::string& text);
// Where each of the text's columns starts (the index of its first character): its parts between runs of two or
// more blanks, a tab counting two.
std::vector<size_t> ColumnStarts(const std::string& text);
// The text's columns, each tidied: joined by one blank they give TidyText(text).
std::vector<std::string> Columns(const std::string& text);
// A title's columns joined with two blanks between them.
std::string JoinColumns(const std::vector<std::string>& columns);

// Reads the open guide, found at `path`.
void ReadSiteGuide(TextRef path, SiteGuide& guide);
