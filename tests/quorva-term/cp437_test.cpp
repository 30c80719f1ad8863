// UTF-8 words and names in code page 437: letters the PC has become its own bytes, decomposed accents are put onto
// their letters, everything else becomes a visible stand-in that keeps the text's length.
#include <gtest/gtest.h>
#include "guide/dump/cp437.h"
#include "programs/quorva-term/utf8_to_cp437.h"

// Runs the conversion to code page 437 both ways. One test feeds UTF-8 strings to Utf8ToCp437 and
// compares whole byte strings, so length and order count as well as the letters. The other sends
// codes through Cp437ToUnicode and back through UnicodeToCp437.
TEST(QuorvaTermCp437, Utf8TextsBecomeCodePage437) {
    // A literal is split after a hex escape when a hex digit follows, because \x takes in as many
    // digits as it can: "\x81ber" would read 81be as one escape.
    struct Case {
        const char* utf8;
        const char* cp437;
        const char* what;
    } cases[] = {
        {"esc", "esc", "ASCII stays"},
        {"\xC3\xBC"
         "ber",
         "\x81"
         "ber",
         "precomposed u with diaeresis"},
        {"u\xCC\x88"
         "ber",
         "\x81"
         "ber",
         "u followed by a combining diaeresis"},
        {"na\xC3\xAF"
         "ve Caf\xC3\xA9",
         "na\x8B"
         "ve Caf\x82",
         "i diaeresis and e acute"},
        {"\xC3\x86gir \xC3\x91u \xC3\x85", "\x92gir \xA5u \x8F", "capitals of code page 437"},
        {"\xC3\x9F \xCF\x80 \xE2\x88\x9E", "\xE1 \xE3 \xEC", "sharp s, pi, infinity"},
        {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB", "box drawing"},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 it\xE2\x80\x99s", "\"quoted\" - it's", "typographic look-alikes"},
        {"\xC5\x82\xC3\xB8\xC5\x93", "???", "letters without a code page 437 form"},
        {"\xE6\xBC\xA2\xE5\xAD\x97", "??", "wide characters"},
        {"x\xCC\x81y", "xy", "a combining mark that has no letter of its own is dropped"},
        {"a\xFF"
         "b\xC3",
         "a?b?", "malformed bytes"},
        {"\xF0\x9F\x98\x80!", "?!", "characters beyond the basic plane"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.what;
}

TEST(QuorvaTermCp437, EveryGlyphReadsBackAsItsOwnCode) {
    // The counter is wider than a byte so that it can reach 100h and end the loop. Two codes
    // sharing one Unicode character would fail here, since only one could read back as itself.
    for (unsigned code = 1; code < 0x100; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(code))), code) << std::hex << code;
}
