// Page names that stay when a guide is rebuilt: made from the entry's title, not from where its record lies.
#pragma once
#include <string>
#include <vector>

// The name a title gives: its first column (the text before a run of two blanks), letters and digits in lower
// case (accented letters of code page 437 as their base letter), other characters as single hyphens; at most 40
// characters, "entry" when nothing is left.
std::string PageStem(const std::string& cp437Title);
// File names for the stems, in reading order: a stem that only one entry has is its name; of several entries with
// one stem the first keeps it and the others get -2, -3 ... on, skipping names taken. Names in `reserved` (the
// site's own pages) are never given; ".html" is appended.
std::vector<std::string> PageNames(const std::vector<std::string>& stems, const std::vector<std::string>& reserved);
// The title as it sorts: letters in lower case, accented ones as their base letter, other characters as they are.
std::string SortKey(const std::string& cp437Title);
