// The guide compiler: header, record layout, encoding, parent and chain fields, and source errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/compiler/guide_source.h"

namespace {

// Decoded views of the built bytes, independent of the reader.
struct Bytes {
    // Only a reference: the built guide must outlive this view.
    const std::vector<uint8_t>& raw;
    // The header is stored plain and the bytes from 378 on XOR 1Ah. A wrong offset past the end
    // makes at() throw, which fails the test instead of reading stray memory.
    uint8_t At(size_t p) const { return p < 378 ? raw.at(p) : uint8_t(raw.at(p) ^ 0x1A); }
    uint16_t Word(size_t p) const { return uint16_t(At(p) | At(p + 1) << 8); }
    int16_t Signed(size_t p) const { return int16_t(Word(p)); }
    // The words are joined unsigned and converted last, so FFFFh twice gives -1, the value for "no
    // position".
    int32_t Long(size_t p) const { return int32_t(uint32_t(Word(p)) | uint32_t(Word(p + 2)) << 16); }
    std::string Text(size_t p) const {
        std::string s;
        while (At(p) != 0) s += char(At(p++));
        return s;
    }
};

// A source error is reported with the compiler's message, but the test goes on with whatever was
// returned.
BuiltGuide Build(const std::string& source) {
    BuiltGuide g = BuildGuide(source);
    EXPECT_TRUE(g.ok) << g.error;
    return g;
}

TEST(GuideSource, HeaderHoldsMagicMenuCountTitleAndCredits) {
    BuiltGuide g = Build(
        "title Quorva test\n"
        "credit first\n"
        "credit\n"
        "credit third line\n"
        "menu One\n"
        "item A -> a\n"
        "menu Two\n"
        "item B -> a\n"
        "short a\n"
        "line x -> a\n");
    Bytes b{g.bytes};
    EXPECT_EQ(b.At(0), 'N');
    EXPECT_EQ(b.At(1), 'G');
    EXPECT_EQ(b.At(6), 2);
    EXPECT_EQ(b.Text(8), "Quorva test");
    // The credit slots start at 48 and are 66 bytes apart: 48, 114, 180, 246 and 312. The bare
    // credit line takes the slot at 114, and unused slots stay empty.
    EXPECT_EQ(b.Text(48), "first");
    EXPECT_EQ(b.Text(114), "");
    EXPECT_EQ(b.Text(180), "third line");
    EXPECT_EQ(b.Text(246), "");
    EXPECT_EQ(b.Text(312), "");
    // The first record follows directly behind the 378 header bytes.
    EXPECT_EQ(g.menus.front(), 378);
}

// The directive overrides the counted value: one menu is defined, but the header says 3. The
// reader's tests use this to build headers that disagree with their records.
TEST(GuideSource, MenuCountCanBeGivenApart) {
    BuiltGuide g = Build("title T\nmenucount 3\nmenu A\nitem x -> e\nshort e\n");
    EXPECT_EQ(g.bytes[6], 3);
}

TEST(GuideSource, MenuRecordLayout) {
    BuiltGuide g = Build(
        "title T\n"
        "menu Functions\n"
        "item Open -> open\n"
        "item Close -> close\n"
        "menu Empty\n"
        "short open\n"
        "long close\n");
    Bytes b{g.bytes};
    const size_t p = 378;
    EXPECT_EQ(b.Word(p), 2);
    EXPECT_EQ(b.Word(p + 4), 3);  // items + 1
    // The item targets are longs from offset 26 on, one every 4 bytes.
    EXPECT_EQ(b.Long(p + 26), g.entries["open"]);
    EXPECT_EQ(b.Long(p + 30), g.entries["close"]);
    // The title lies behind 22 fixed bytes and 12 more for each unit of the stored count. Two
    // items are stored as 3, so it starts at 22 + 36 = 58.
    EXPECT_EQ(b.Text(p + 22 + 12 * 3), "Functions");
    // "Functions" and its NUL take 10 bytes, and the item texts follow in order.
    size_t item1 = p + 22 + 12 * 3 + 10;
    EXPECT_EQ(b.Text(item1), "Open");
    EXPECT_EQ(b.Text(item1 + 5), "Close");
    // The size word leaves out the first 26 bytes, so the next record starts at this one's
    // position plus size plus 26.
    size_t second = p + b.Word(p + 2) + 26;
    EXPECT_EQ(int32_t(second), g.menus[1]);
    EXPECT_EQ(b.Word(second), 2);
    EXPECT_EQ(b.Word(second + 4), 1);
    // The stored count of a menu without items is 1, which puts the title at 22 + 12 = 34.
    EXPECT_EQ(b.Text(second + 34), "Empty");
    EXPECT_EQ(int32_t(second + b.Word(second + 2) + 26), g.entries["open"]);
}

TEST(GuideSource, RecordsBehindTheHeaderAreStoredXor1A) {
    BuiltGuide g = Build("title T\nshort e\nline A -> e\n");
    EXPECT_EQ(g.bytes.at(378), 0x1A);      // type word 0
    // The low byte of the line count, at offset 4 of the record.
    EXPECT_EQ(g.bytes.at(382), 1 ^ 0x1A);  // one line
    EXPECT_EQ(g.bytes.back(), 0x1A);       // the NUL of the last text
    EXPECT_EQ(g.bytes[g.bytes.size() - 2], 'A' ^ 0x1A);
}

// Follows one short entry from its menu item down to the entries its lines lead to. Menu, item and
// line numbers are all stored counting from 0.
TEST(GuideSource, ShortEntryLayoutAndParents) {
    BuiltGuide g = Build(
        "title T\n"
        "menu M1\n"
        "item first -> other\n"
        "menu M2\n"
        "item a -> x\n"
        "item b -> list\n"
        "short list\n"
        "line One -> one\n"
        "line Two -> two\n"
        "line Nowhere -> none\n"
        "line Raw -> @1234\n"
        "long one\n"
        "long two\n"
        "short x\n"
        "short other\n");
    Bytes b{g.bytes};
    size_t e = size_t(g.entries["list"]);
    EXPECT_EQ(b.Word(e), 0);
    EXPECT_EQ(b.Word(e + 4), 4);
    // An entry reached from a menu has no parent entry, so both the parent's line and its position
    // are -1.
    EXPECT_EQ(b.Signed(e + 8), -1);
    EXPECT_EQ(b.Long(e + 10), -1);
    EXPECT_EQ(b.Word(e + 14), 1);  // second menu
    EXPECT_EQ(b.Word(e + 16), 1);  // second item
    // Behind the 26 fixed bytes each line has a 6-byte record whose target is a long at offset 2,
    // so the four targets lie 6 bytes apart.
    EXPECT_EQ(b.Long(e + 26 + 2), g.entries["one"]);
    EXPECT_EQ(b.Long(e + 32 + 2), g.entries["two"]);
    // The target "none" is stored as -1, and "@1234" below as that number itself, without looking
    // up a label.
    EXPECT_EQ(b.Long(e + 38 + 2), -1);
    EXPECT_EQ(b.Long(e + 44 + 2), 1234);
    size_t text = e + 26 + 6 * 4;
    EXPECT_EQ(b.Text(text), "One");
    EXPECT_EQ(b.Text(text + 4), "Two");
    EXPECT_EQ(b.Text(text + 8), "Nowhere");
    // Four line records and the texts with their NULs: 24 + 4 + 4 + 8 + 4 = 44. The 26 fixed bytes
    // are not counted.
    EXPECT_EQ(b.Word(e + 2), 6 * 4 + 4 + 4 + 8 + 4);
    size_t two = size_t(g.entries["two"]);
    // "two" is named by the second line of "list", so its parent line is 1. The menu and item
    // numbers are taken over from "list".
    EXPECT_EQ(b.Signed(two + 8), 1);
    EXPECT_EQ(b.Long(two + 10), g.entries["list"]);
    EXPECT_EQ(b.Word(two + 14), 1);
    EXPECT_EQ(b.Word(two + 16), 1);
}

// The long entries named by one short entry are chained in the order of its lines. "a" is named
// twice, but only its first line counts, so the chain is a, b, c.
TEST(GuideSource, LongEntryLayoutChainsAndSeeAlso) {
    BuiltGuide g = Build(
        "title T\n"
        "short list\n"
        "line a -> a\n"
        "line b -> b\n"
        "line again a -> a\n"
        "line c -> c\n"
        "long a\n"
        "line ^Bbold^B text\n"
        "line\n"
        "see Bee -> b\n"
        "see Far -> far\n"
        "long b\n"
        "long c\n"
        "next none\n"
        "long far\n");
    Bytes b{g.bytes};
    EXPECT_EQ(g.entries["list"], 378);
    size_t a = size_t(g.entries["a"]);
    EXPECT_EQ(b.Word(a), 1);
    EXPECT_EQ(b.Word(a + 4), 2);
    // This word is nonzero when the entry has see-also links. It is 0 in "b", which has none.
    EXPECT_NE(b.Word(a + 6), 0);
    EXPECT_EQ(b.Signed(a + 8), 0);
    EXPECT_EQ(b.Long(a + 10), 378);
    EXPECT_EQ(b.Long(a + 18), -1);
    EXPECT_EQ(b.Long(a + 22), g.entries["b"]);
    EXPECT_EQ(b.Text(a + 26), "^Bbold^B text");
    // The first line is 13 characters and a NUL, and the empty line is a NUL alone, so the
    // see-also block starts 15 bytes behind the fixed part.
    size_t block = a + 26 + 14 + 1;
    EXPECT_EQ(b.Text(block - 1), "");
    // The block holds a count word, one long for each link and then the link texts: with two links
    // the texts start at 2 + 8 = 10.
    EXPECT_EQ(b.Word(block), 2);
    EXPECT_EQ(b.Long(block + 2), g.entries["b"]);
    EXPECT_EQ(b.Long(block + 6), g.entries["far"]);
    EXPECT_EQ(b.Text(block + 10), "Bee");
    EXPECT_EQ(b.Text(block + 14), "Far");
    // The size word covers the see-also block as well as the lines, so it leads to the next
    // record.
    EXPECT_EQ(int32_t(a + 26 + b.Word(a + 2)), g.entries["b"]);
    size_t bb = size_t(g.entries["b"]);
    EXPECT_EQ(b.Long(bb + 18), g.entries["a"]);
    EXPECT_EQ(b.Long(bb + 22), g.entries["c"]);
    EXPECT_EQ(b.Word(bb + 6), 0);
    size_t c = size_t(g.entries["c"]);
    EXPECT_EQ(b.Long(c + 18), g.entries["b"]);
    EXPECT_EQ(b.Long(c + 22), -1);  // explicit "next none"
    // "c" stands on the fourth line of "list". The repeated line for "a" still counts in the
    // numbering.
    EXPECT_EQ(b.Signed(c + 8), 3);
    size_t far = size_t(g.entries["far"]);  // reached by see-also: the referring entry is its parent
    EXPECT_EQ(b.Long(far + 10), g.entries["a"]);
    EXPECT_EQ(b.Signed(far + 8), -1);
    EXPECT_EQ(b.Long(far + 18), -1);
}

TEST(GuideSource, NextLinksShareTheParentAndOverridesWin) {
    BuiltGuide g = Build(
        "title T\n"
        "short top\n"
        "line first -> l1\n"
        "long l1\n"
        "next l2\n"
        "long l2\n"
        "previous l1\n"
        "long lone\n"
        "parent top 5\n"
        "menuitem 2 3\n");
    Bytes b{g.bytes};
    size_t l2 = size_t(g.entries["l2"]);
    // No line names "l2". It gets the parent and the line of "l1", whose next link leads to it.
    EXPECT_EQ(b.Long(l2 + 10), 378);
    EXPECT_EQ(b.Signed(l2 + 8), 0);
    EXPECT_EQ(b.Long(l2 + 18), g.entries["l1"]);
    size_t lone = size_t(g.entries["lone"]);
    EXPECT_EQ(b.Long(lone + 10), 378);
    EXPECT_EQ(b.Signed(lone + 8), 4);
    EXPECT_EQ(b.Word(lone + 14), 1);
    EXPECT_EQ(b.Word(lone + 16), 2);
}

TEST(GuideSource, TextsKeepCodesAndTakeEscapesAndSpaceRuns) {
    struct Case {
        std::string source, line;
    };
    // An unknown escape such as \q stays as written. With packspaces a run of three or more spaces
    // becomes FFh and a count, while two spaces stay as they are. A count ends at 255, so 300
    // spaces take two pairs, 255 and 45, the latter being the character "-". An arrow in a long
    // entry's line is plain text.
    const Case cases[] = {
        {"long e\nline a\\\\b\\x01\\xffc\\q\n", std::string("a\\b\x01\xff"
                                                            "c\\q")},
        {"long e\nline    lead  two    four\n", "   lead  two    four"},
        {"packspaces\nlong e\nline    lead  two    four\n", std::string("\xff\x03lead  two\xff\x04"
                                                                        "four")},
        {"packspaces\nlong e\nline x" + std::string(300, ' ') + "y\n", "x\xff\xff" + std::string("\xff-", 2) + "y"},
        {"long e\nline ^A1Ex^^ -> text\n", "^A1Ex^^ -> text"},
    };
    for (const Case& c : cases) {
        BuiltGuide g = Build("title T\n" + c.source);
        // Without menus the entry is the first record, at 378, and a long entry's texts start 26
        // bytes into it.
        EXPECT_EQ(Bytes{g.bytes}.Text(378 + 26), c.line) << c.source;
    }
}

TEST(GuideSource, LongEntriesMayPassTheSizeWord) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "line " + std::string(69, char('a' + i % 26)) + "\n";  // 70,000 bytes
    BuiltGuide g = Build("title T\nlong big\n" + lines + "see Next -> next\nlong next\nline behind\n");
    Bytes b{g.bytes};
    size_t big = size_t(g.entries["big"]);
    // The 70,000 text bytes do not fit a 16-bit size, so it is stored as FFFFh. The see-also block
    // can then be found only by passing over the 1000 texts.
    EXPECT_EQ(b.Word(big + 2), 0xFFFF);
    EXPECT_EQ(b.Word(big + 4), 1000);
    size_t block = big + 26 + 70000;
    EXPECT_EQ(b.Word(block), 1);
    EXPECT_EQ(b.Long(block + 2), g.entries["next"]);
    // One link takes 6 bytes for count and target, and "Next" with its NUL takes 5.
    EXPECT_EQ(size_t(g.entries["next"]), block + 6 + 5);
    EXPECT_EQ(b.Text(size_t(g.entries["next"]) + 26), "behind");
    // Short entries and menus must fit their size word.
    std::string items;
    for (int i = 0; i < 1000; ++i) items += "line " + std::string(69, 'x') + " -> none\n";
    BuiltGuide s = BuildGuide("title T\nshort big\n" + items);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, "entry 'big' is larger than 65535 bytes");
}

// Line numbers start at 1 and count blank and comment lines too. The first sources also lack a
// title, yet their own line's error is the one reported. The missing title is reported only for a
// source with no other error, and without a line number.
TEST(GuideSource, ErrorsNameTheLine) {
    struct Case {
        std::string source, error;
    };
    const Case cases[] = {
        {"short a\nline x -> b\n", "line 2: unknown label 'b'"},
        {"short a\nshort a\n", "line 2: label 'a' defined twice"},
        {"item x -> a\n", "line 1: 'item' outside a menu"},
        {"short a\nsee x -> a\n", "line 2: 'see' belongs to a long entry"},
        {"short a\nline no arrow\n", "line 2: expected 'TEXT -> TARGET'"},
        {"title " + std::string(40, 'x') + "\n", "line 1: title longer than 39 bytes"},
        {"long a\nline x\\x00\n", "line 2: \\x00 cannot be stored: texts end at a NUL byte"},
        {"\n# comment\nbogus\n", "line 3: unknown directive 'bogus'"},
        {"credit 1\ncredit 2\ncredit 3\ncredit 4\ncredit 5\ncredit 6\n", "line 6: more than 5 credit lines"},
        {"line x\n", "line 1: 'line' outside an entry"},
        {"long a\nnext @x\n", "line 2: bad position '@x'"},
        {"menucount 256\n", "line 1: expected a number from 0 to 255"},
        {"short a\n", "no title (a guide without a title does not open)"},
    };
    for (const Case& c : cases) {
        BuiltGuide g = BuildGuide(c.source);
        EXPECT_FALSE(g.ok) << c.source;
        EXPECT_EQ(g.error, c.error) << c.source;
        // A failed build hands back no bytes at all, so a partial guide cannot be written by
        // mistake.
        EXPECT_TRUE(g.bytes.empty());
    }
}

TEST(GuideSource, WithoutMenusTheFirstEntryIsTheRoot) {
    BuiltGuide g = Build("title T\nshort main\nline go -> l\nlong l\n");
    Bytes b{g.bytes};
    EXPECT_EQ(g.entries["main"], 378);
    // As the root, "main" has neither a parent position nor a parent line, and "l" points back to
    // it at 378.
    EXPECT_EQ(b.Long(378 + 10), -1);
    EXPECT_EQ(b.Signed(378 + 8), -1);
    EXPECT_EQ(b.Long(size_t(g.entries["l"]) + 10), 378);
}

}  // namespace
