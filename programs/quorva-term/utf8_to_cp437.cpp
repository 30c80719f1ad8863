// UTF-8 in code page 437: the PC's glyph table read backwards, look-alikes, accents put onto letters.
#include "programs/quorva-term/utf8_to_cp437.h"
#include "guide/dump/cp437.h"

namespace {

// Characters outside code page 437 that text often holds, and the plain character standing for each.
struct LookAlike {
    char32_t character;
    uint8_t code;
};
// Searched from the start for an exact match, so the order of the entries does not matter.
const LookAlike LookAlikes[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x2032, '\''}, {0x201C, '"'}, {0x201D, '"'},
    {0x201E, '"'},  {0x2033, '"'},  {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'}, {0x2013, '-'},
    {0x2014, '-'},  {0x2015, '-'},  {0x2212, '-'},  {0x2002, ' '},  {0x2003, ' '}, {0x2009, ' '},
    {0x202F, ' '},  {0x2039, '<'},  {0x203A, '>'},  {0x00D7, 'x'},
};

// The accented letters of code page 437 as letter and combining mark.
struct Accented {
    uint8_t code;
    char base;
    char32_t mark;
};
// The fixed underlying type lets the names initialise the char32_t field `mark` without narrowing.
enum : char32_t {
    Grave = 0x0300,
    Acute = 0x0301,
    Circumflex = 0x0302,
    Tilde = 0x0303,
    Diaeresis = 0x0308,
    Ring = 0x030A,
    Cedilla = 0x0327
};
const Accented AccentedLetters[] = {
    {0x80, 'C', Cedilla},    {0x81, 'u', Diaeresis},  {0x82, 'e', Acute},     {0x83, 'a', Circumflex},
    {0x84, 'a', Diaeresis},  {0x85, 'a', Grave},      {0x86, 'a', Ring},      {0x87, 'c', Cedilla},
    {0x88, 'e', Circumflex}, {0x89, 'e', Diaeresis},  {0x8A, 'e', Grave},     {0x8B, 'i', Diaeresis},
    {0x8C, 'i', Circumflex}, {0x8D, 'i', Grave},      {0x8E, 'A', Diaeresis}, {0x8F, 'A', Ring},
    {0x90, 'E', Acute},      {0x93, 'o', Circumflex}, {0x94, 'o', Diaeresis}, {0x95, 'o', Grave},
    {0x96, 'u', Circumflex}, {0x97, 'u', Grave},      {0x98, 'y', Diaeresis}, {0x99, 'O', Diaeresis},
    {0x9A, 'U', Diaeresis},  {0xA0, 'a', Acute},      {0xA1, 'i', Acute},     {0xA2, 'o', Acute},
    {0xA3, 'u', Acute},      {0xA4, 'n', Tilde},      {0xA5, 'N', Tilde},
};

// The small letters of code page 437 that have capitals in it.
const uint8_t SmallAndCapital[][2] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                      {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

// Ranges a terminal gives two columns, as wcwidth does for East Asian wide and full-width characters and emoji.
struct Range {
    // Both ends belong to the range.
    char32_t first, last;
};
const Range WideRanges[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
    {0x3041, 0x33FF}, {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

}  // namespace

// Tries the cheapest answer first: printable ASCII is its own code, then the look-alikes, then a
// search of the glyph table. U+2019 ends in the second step as a plain apostrophe.
uint8_t UnicodeToCp437(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return uint8_t(character);
    for (const LookAlike& l : LookAlikes) {
        if (l.character == character) return l.code;
    }
    for (unsigned code = 1; code < 0x100; ++code) {
        if ((code < 0x20 || code >= 0x7F) && Cp437ToUnicode(uint8_t(code)) == character) return uint8_t(code);
    }
    return Cp437StandIn;
}

// 'e' with U+0301 gives 0x82. The bases in the table are plain ASCII letters, so a letter that
// already carries an accent matches nothing and a second mark leaves it as it is.
uint8_t ComposeCp437(uint8_t base, char32_t mark) {
    for (const Accented& a : AccentedLetters) {
        if (uint8_t(a.base) == base && a.mark == mark) return a.code;
    }
    return base;
}

bool IsWideCharacter(char32_t character) {
    for (const Range& r : WideRanges) {
        if (character >= r.first && character <= r.last) return true;
    }
    return false;
}

bool IsCombiningMark(char32_t character) { return character >= 0x0300 && character <= 0x036F; }

// `at` must be below text.size(), as the lead byte is read without a check. The bytes E2 80 99
// show the path: two more bytes are due, the lead gives 2, then 0x80, then 0x2019.
char32_t NextUtf8(const std::string& text, size_t& at) {
    uint8_t lead = uint8_t(text[at++]);
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    // Leads from 0xF5 up fall into the two-byte case of the line above, so they are turned away
    // here by value.
    if (more < 0 || lead >= 0xF5) return 0xFFFD;
    // The mask keeps the lead's payload: 0x1F for one further byte, 0x0F for two, 0x07 for three.
    char32_t value = lead & (0x3F >> more);
    size_t start = at;
    for (int i = 0; i < more; ++i) {
        if (at >= text.size() || (uint8_t(text[at]) & 0xC0) != 0x80) {
            // Going back to just after the lead lets the bytes behind it be read afresh: E2 41
            // gives U+FFFD and then 'A', so the letter is not swallowed.
            at = start;
            return 0xFFFD;
        }
        value = value << 6 | (uint8_t(text[at++]) & 0x3F);
    }
    return value;
}

std::string Utf8ToCp437(const std::string& text) {
    std::string result;
    for (size_t at = 0; at < text.size();) {
        char32_t character = NextUtf8(text, at);
        if (IsCombiningMark(character)) {
            // Every character adds one byte, so the last byte is the letter the mark belongs to. A
            // mark at the very start has no letter and is dropped.
            if (!result.empty()) result.back() = char(ComposeCp437(uint8_t(result.back()), character));
            continue;
        }
        result += char(UnicodeToCp437(character));
    }
    return result;
}

std::string Cp437UpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        for (const uint8_t* pair : SmallAndCapital) {
            // The cast matters where char is signed: 0x81 would be negative and match no pair. No
            // capital in the table is also a small letter there, so going on after a match cannot
            // convert twice.
            if (uint8_t(c) == pair[0]) c = char(pair[1]);
        }
    }
    return result;
}
