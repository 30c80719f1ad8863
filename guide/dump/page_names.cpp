// Page names from titles: a stem of letters, digits and hyphens, unique in a fixed order.
#include "guide/dump/page_names.h"

#include <cstdint>
#include <map>
#include <set>

namespace {

// Code page 437's accented letters 80h-A5h and E1h as ASCII.
const char* const Accented[] = {"c", "u", "e", "a", "a",  "a",  "a", "c", "e", "e", "e", "i", "i",
                                "i", "a", "a", "e", "ae", "ae", "o", "o", "o", "u", "u", "y", "o",
                                "u", "",  "",  "",  "",   "",   "a", "i", "o", "u", "n", "n"};

// A result for a plain letter or digit points to one shared buffer that the next call overwrites,
// so callers copy it before they call again. "" means that the character has no counterpart.
const char* AsciiOf(uint8_t c) {
    static char one[2];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        one[0] = char(c);
        return one;
    }
    if (c >= 'A' && c <= 'Z') {
        one[0] = char(c + 32);
        return one;
    }
    if (c >= 0x80 && c <= 0xA5) return Accented[c - 0x80];
    if (c == 0xE1) return "ss";
    return "";
}

enum : size_t { StemLimit = 40 };

}  // namespace

std::string PageStem(const std::string& cp437Title) {
    size_t start = cp437Title.find_first_not_of(' ');
    // Without a double blank, find gives npos and the length is far too large, which substr cuts
    // to the end of the text. "  Foo bar  Baz" gives "Foo bar".
    std::string column =
        start == std::string::npos ? "" : cp437Title.substr(start, cp437Title.find("  ", start) - start);
    std::string stem;
    bool gap = false;
    for (char c : column) {
        std::string letters = AsciiOf(uint8_t(c));
        if (letters.empty()) {
            // The hyphen is only noted here and written when another letter follows, so a stem
            // neither starts nor ends with one: "C++ (a)" becomes "c-a".
            gap = !stem.empty();
            continue;
        }
        if (gap) stem += '-';
        gap = false;
        stem += letters;
    }
    if (stem.size() > StemLimit) {
        stem.resize(StemLimit);
        size_t cut = stem.rfind('-');
        // Cuts back to a whole word only if more than half the limit stays: a last hyphen at 31
        // leaves 31 characters, one at 12 is ignored and the word is cut at 40.
        if (cut != std::string::npos && cut > StemLimit / 2) stem.resize(cut);
        while (!stem.empty() && stem.back() == '-') stem.pop_back();
    }
    return stem.empty() ? "entry" : stem;
}

// The result runs parallel to `stems`. Names are compared without ".html", so `reserved` must come
// without it too.
std::vector<std::string> PageNames(const std::vector<std::string>& stems, const std::vector<std::string>& reserved) {
    std::map<std::string, size_t> count;
    for (const std::string& stem : stems) ++count[stem];
    std::set<std::string> taken(reserved.begin(), reserved.end());
    std::vector<std::string> names(stems.size());
    // Stems of one entry first, so that a stem shared later never takes their name.
    for (size_t i = 0; i < stems.size(); ++i)
        if (count[stems[i]] == 1 && taken.insert(stems[i]).second) names[i] = stems[i];
    std::set<std::string> started;
    for (size_t i = 0; i < stems.size(); ++i) {
        if (!names[i].empty()) continue;
        std::string name = stems[i];
        // The stems foo, foo, foo-2 show the order at work: the third already has its own name,
        // the first gets foo, and the second finds foo-2 taken and becomes foo-3. A single stem
        // that is reserved also ends up here: index becomes index-2.
        if (!started.insert(stems[i]).second || !taken.insert(name).second) {
            unsigned n = 2;
            do name = stems[i] + "-" + std::to_string(n++);
            while (!taken.insert(name).second);
        }
        names[i] = name;
    }
    for (std::string& name : names) name += ".html";
    return names;
}

std::string SortKey(const std::string& cp437Title) {
    std::string key;
    for (char c : cp437Title) {
        const char* letters = AsciiOf(uint8_t(c));
        // Unlike in a stem, a character without a counterpart stays, blanks included, so titles
        // that differ only in punctuation keep different keys.
        key += *letters ? std::string(letters) : std::string(1, c);
    }
    return key;
}
