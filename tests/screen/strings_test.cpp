// String operations: replicate, pad, centre, trim, upper-case.
#include <gtest/gtest.h>
#include "screen/strings.h"
#include "tests/screen/screen_fixture.h"

using screen_test::S;
using screen_test::T;

// Checks the toolkit's string helpers by value, at their edges: empty text, full length, width 0
// and bytes outside ASCII. T and S convert between standard strings and the toolkit's counted
// text.
TEST(Strings, ReplicateRepeatsTheCharacter) {
    EXPECT_EQ(S(Replicate('-', 0)), "");
    EXPECT_EQ(S(Replicate('-', 5)), "-----");
    EXPECT_EQ(Replicate('\xC4', 255).length, 255);
}

// Text longer than the width is cut, but width 0 returns it whole. When centring leaves an odd
// number of spaces, the extra one goes to the right: "abc" in 8 gets two before and three after.
TEST(Strings, PadRightAndCentreFitTheWidth) {
    struct Case {
        const char* text;
        uint8_t width;
        const char* padded;
        const char* centred;
    } cases[] = {
        {"abc", 8, "abc     ", "  abc   "}, {"abc", 4, "abc ", "abc "},
        {"abcdefghij", 4, "abcd", "abcd"},  {"abcdefghij", 0, "abcdefghij", "abcdefghij"},
        {"abcd", 4, "abcd", "abcd"},        {"", 3, "   ", "   "},
        {"ab", 7, "ab     ", "  ab   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(S(PadRight(T(c.text), c.width)), c.padded);
        EXPECT_EQ(S(Centre(T(c.text), c.width)), c.centred);
    }
}

TEST(Strings, TrimRemovesOnlySpacesAtBothEnds) {
    // A tab is not a space and stays.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"  word   ", "word"}, {"     ", ""}, {"", ""}, {"a b", "a b"}, {"\tx ", "\tx"}, {" x", "x"}};
    for (const Case& c : cases) {
        TextOf<30> t;
        AssignText(t, c.in, unsigned(strlen(c.in)));
        Trim(t);
        EXPECT_EQ(S(t), c.out) << '"' << c.in << '"';
    }
}

TEST(Strings, UpperCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(S(UpperCase(T("abc xyz /u \x81\x84 AZ@[`{"))), "ABC XYZ /U \x81\x84 AZ@[`{");
    Text all;
    all.length = 255;
    // Covers the byte values 1 to 255, so an upper-casing that touched accented letters or signs
    // next to the alphabet would show.
    for (int i = 0; i < 255; ++i) all.chars[i] = char(i + 1);
    UpCaseInPlace(all);
    for (int i = 0; i < 255; ++i) {
        int c = i + 1;
        EXPECT_EQ(uint8_t(all.chars[i]), (c >= 'a' && c <= 'z') ? c - 32 : c);
    }
}
