// Short and long entries: record fields, lines and targets, see-also blocks, limits, heap use and hostile records.
#include <algorithm>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "runtime/heap.h"
#include "platform/host/simulated_pc.h"
#include "tests/guide/guide_fixture.h"

namespace {

// The two menu items lead to the short entries list and other, and the lines of list lead to the
// long entries first and second, so every kind of parent link occurs. The label none stands for no
// target and is read back as -1. Backslashes are doubled so that the guide builder, not the
// compiler, turns \xFF and \x05 into bytes.
const char* const Tree =
    "title Tree\n"
    "menu Main\n"
    "item List -> list\n"
    "item Other -> other\n"
    "short list\n"
    "line First -> first\n"
    "line Second -> second\n"
    "line Nowhere -> none\n"
    "long first\n"
    "line ^BFirst^B entry\n"
    "line\n"
    "line \\xFF\\x05five\n"
    "see Second -> second\n"
    "see Other -> other\n"
    "long second\n"
    "line Second entry\n"
    "short other\n";

// Lines are asked for by numbers from 1, while the parent fields count from 0. An entry reached
// from a menu has no parent entry, hence position and line -1, and its menu and item name the
// place it hangs on.
TEST_F(GuideTest, ShortEntryFieldsLinesAndTargets) {
    BuiltGuide g = OpenBuilt(Tree);
    ASSERT_EQ(EntryKindAt(g.entries["list"]), ShortEntryKind);
    ReadShortEntry(g.entries["list"], ShortEntry);
    EXPECT_EQ(ShortEntry.lineCount, 3);
    EXPECT_EQ(ShortEntry.parentPosition, -1);
    EXPECT_EQ(ShortEntry.parentLine, -1);
    EXPECT_EQ(ShortEntry.parentMenu, 0);
    EXPECT_EQ(ShortEntry.parentItem, 0);
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 1)), "First");
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 3)), "Nowhere");
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 4)), "");
    EXPECT_EQ(ShortLineTarget(ShortEntry, 1), g.entries["first"]);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 2), g.entries["second"]);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 3), -1);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 4), -1);
    ReleaseShortEntry(ShortEntry);

    ReadShortEntry(g.entries["other"], ShortEntry);
    EXPECT_EQ(ShortEntry.lineCount, 0);
    EXPECT_EQ(ShortEntry.parentItem, 1);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 1), -1);
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 1)), "");
    ReleaseShortEntry(ShortEntry);
}

TEST_F(GuideTest, LongEntryFieldsLinesSeeAlsoAndChain) {
    BuiltGuide g = OpenBuilt(Tree);
    ASSERT_EQ(EntryKindAt(g.entries["first"]), LongEntryKind);
    ReadLongEntry(g.entries["first"], LongEntry);
    EXPECT_EQ(LongEntry.lineCount, 3);
    EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "^BFirst^B entry");
    EXPECT_EQ(Str(LongLineText(LongEntry, 2)), "");
    EXPECT_EQ(Str(LongLineText(LongEntry, 3)),
              "\xFF\x05"
              "five");
    EXPECT_EQ(Str(LongLineText(LongEntry, 4)), "");
    EXPECT_EQ(LongEntry.parentPosition, g.entries["list"]);
    EXPECT_EQ(LongEntry.parentLine, 0);
    EXPECT_EQ(LongEntry.seeAlsoCount, 2);
    EXPECT_EQ(Str(SeeAlsoText(LongEntry, 1)), "Second");
    EXPECT_EQ(SeeAlsoTarget(LongEntry, 2), g.entries["other"]);
    EXPECT_EQ(SeeAlsoTarget(LongEntry, 3), -1);
    EXPECT_EQ(Str(SeeAlsoText(LongEntry, 3)), "");
    EXPECT_EQ(PreviousEntry(LongEntry), -1);
    EXPECT_EQ(NextEntry(LongEntry), g.entries["second"]);
    ReleaseLongEntry(LongEntry);
    ReadLongEntry(g.entries["second"], LongEntry);
    EXPECT_EQ(LongEntry.seeAlsoCount, 0);
    EXPECT_EQ(LongEntry.parentLine, 1);
    EXPECT_EQ(PreviousEntry(LongEntry), g.entries["first"]);
    EXPECT_EQ(NextEntry(LongEntry), -1);
    ReleaseLongEntry(LongEntry);
}

// The word at offset 6 of a long record says whether references follow the lines. Clearing it
// leaves the bytes of both references in the file, so a count of 0 shows that the reader goes by
// the flag and not by what it finds there.
TEST_F(GuideTest, SeeAlsoFlagZeroIgnoresBytesBehindTheLines) {
    BuiltGuide g = Build(Tree);
    PatchWord(g.bytes, size_t(g.entries["first"]) + 6, 0);
    Put("GUIDE.NG", g.bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    ReadLongEntry(g.entries["first"], LongEntry);
    EXPECT_EQ(LongEntry.seeAlsoCount, 0);
    EXPECT_EQ(SeeAlsoTarget(LongEntry, 1), -1);
    ReleaseLongEntry(LongEntry);
}

// The targets @1001 to @1025 are plain positions that need no entry behind them, and each matches
// the number in its text. Reference i must therefore give 1000 + i, which would show a shifted or
// mixed up list at once.
TEST_F(GuideTest, ReferencesBeyondTheTwentiethAreSkipped) {
    std::string source = "title T\nlong e\nline body\n";
    for (int i = 1; i <= 25; ++i) source += "see Ref " + std::to_string(i) + " -> @" + std::to_string(1000 + i) + "\n";
    source += "long after\nline behind\n";
    BuiltGuide g = OpenBuilt(source);
    // A guide without menus has its first record at 378, so the entry can be read without looking
    // up its label.
    ReadLongEntry(378, LongEntry);
    ASSERT_EQ(LongEntry.seeAlsoCount, 20);
    for (uint16_t i = 1; i <= 20; ++i) {
        EXPECT_EQ(SeeAlsoTarget(LongEntry, i), 1000 + i);
        EXPECT_EQ(Str(SeeAlsoText(LongEntry, i)), "Ref " + std::to_string(i));
    }
    EXPECT_EQ(SeeAlsoTarget(LongEntry, 21), -1);
    ReleaseLongEntry(LongEntry);
}

TEST_F(GuideTest, LongLinesAreCutAndTheNextLineStartsBehindTheNul) {
    std::string line(300, 'x');
    line[0] = 'a';
    BuiltGuide g = OpenBuilt("title T\nlong e\nline " + line + "\nline next\nshort s\nline " + line +
                             " -> none\nline two -> none\n");
    ReadLongEntry(378, LongEntry);
    EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "a" + std::string(83, 'x'));
    EXPECT_EQ(Str(LongLineText(LongEntry, 2)), "next");
    ReleaseLongEntry(LongEntry);
    ReadShortEntry(g.entries["s"], ShortEntry);
    EXPECT_EQ(ShortLineText(ShortEntry, 1).Length(), 84);
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 2)), "two");
    ReleaseShortEntry(ShortEntry);
}

TEST_F(GuideTest, EntryKindOfEveryKindOfPosition) {
    BuiltGuide g = Build(Tree);
    std::vector<uint8_t> bytes = g.bytes;
    size_t bogus = bytes.size();
    bytes.resize(bogus + 26, 0x1A);
    PatchWord(bytes, bogus, 5);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    struct Case {
        int32_t position;
        int8_t kind;
    };
    const Case cases[] = {
        {g.entries["list"], 0},
        {g.entries["first"], 1},
        {g.menus[0], -1},
        {-1, -1},
        {INT32_MIN, -1},
        {int32_t(bogus), -1},
        {int32_t(bytes.size()), -1},
        {int32_t(bytes.size()) + 100, -1},
        {INT32_MAX, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryKindAt(c.position), c.kind) << c.position;
}

TEST_F(GuideTest, ShortEntriesOfMoreThan512LinesKeepTheFirst512) {
    std::string source = "title T\nshort s\n";
    for (int i = 1; i <= 600; ++i) source += "line S" + std::to_string(i) + " -> @" + std::to_string(i) + "\n";
    BuiltGuide g = OpenBuilt(source);
    ReadShortEntry(g.entries["s"], ShortEntry);
    ASSERT_EQ(ShortEntry.lineCount, 512);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 512), 512);
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 1)), "S1");
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 512)), "S512");
    EXPECT_EQ(ShortLineTarget(ShortEntry, 513), -1);
    ReleaseShortEntry(ShortEntry);
}

// Line i of a long entry in the tests below: empty now and then, else its number and a run of up to `run` - 1
// letters, so that line lengths (and so the lines the heap holds at a time) vary.
std::string LongLine(int i, int run) {
    if (i % 17 == 0) return "";
    return "L" + std::to_string(i) + " " + std::string(size_t(i * 7 % run), char('a' + i % 26));
}

std::string LongEntrySource(int lines, int run) {
    std::string source = "title T\nlong l\n";
    for (int i = 1; i <= lines; ++i) source += "line " + LongLine(i, run) + "\n";
    return source + "see Found -> @77\nsee Other -> @99\n";
}

TEST_F(GuideTest, EveryLineOfALongEntryOfAnyLengthIsRead) {
    // (lines, letter run): all but the last need more heap than there is; the 5,000 lines take 220,000 bytes.
    const std::pair<int, int> cases[] = {{513, 70}, {1000, 70}, {5000, 70}, {400, 79}};
    for (const auto& [lines, run] : cases) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        BuiltGuide g = OpenBuilt(LongEntrySource(lines, run));
        uint16_t free = FreeHeapBytes();
        ReadLongEntry(g.entries["l"], LongEntry);
        ASSERT_EQ(LongEntry.lineCount, lines);
        ASSERT_EQ(LongEntry.seeAlsoCount, 2);  // found behind the last line
        EXPECT_EQ(Str(SeeAlsoText(LongEntry, 2)), "Other");
        EXPECT_EQ(SeeAlsoTarget(LongEntry, 1), 77);
        EXPECT_EQ(SeeAlsoTarget(LongEntry, 2), 99);
        // Forward, backward, and in jumps to far places: every text as written in the source.
        std::vector<int> order;
        for (int i = 1; i <= lines; ++i) order.push_back(i);
        for (int i = lines; i >= 1; --i) order.push_back(i);
        for (int i : {lines, 1, lines / 2, lines - 20, 21, lines, lines / 3, 2}) order.push_back(i);
        int wrong = 0;
        uint16_t mostHeld = 0;
        for (int i : order) {
            if (Str(LongLineText(LongEntry, uint16_t(i))) != LongLine(i, run) && ++wrong < 5)
                ADD_FAILURE() << "line " << i;
            mostHeld = std::max(mostHeld, LongEntry.heldCount);
            ASSERT_GE(FreeHeapBytes(), 5120 - 90) << "line " << i;  // room left for the viewer's boxes
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LE(mostHeld, EntryLineLimit);
        EXPECT_EQ(Str(LongLineText(LongEntry, uint16_t(lines + 1))), "");
        EXPECT_EQ(Str(SeeAlsoText(LongEntry, 1)), "Found");  // the references outlive every move of the window
        ReleaseLongEntry(LongEntry);
        EXPECT_EQ(FreeHeapBytes(), free);
        EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "");  // released: nothing is read again, nothing dangles
        EXPECT_EQ(FreeHeapBytes(), free);
        CloseGuide();
    }
}

// DOS reads (INT 21h AH=3Fh) made while `move` runs.
template <typename Move>
int FileReadsOf(Move move) {
    int reads = 0;
    SimulatedPc::SetInterruptHook([&reads](uint8_t number, Registers& r) {
        if (number == 0x21 && r.ah == 0x3F) ++reads;
        return false;
    });
    move();
    SimulatedPc::SetInterruptHook({});
    return reads;
}

TEST_F(GuideTest, AWindowMovingBackReadsFromNearWhereItLandsAndShowsWhatAStraightReadShows) {
    // (lines, letter run); the lines of the first case take about 185,000 bytes, of which the heap holds a window.
    const std::pair<int, int> cases[] = {{5000, 70}, {1500, 40}, {130, 70}};
    for (const auto& [lines, run] : cases) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        BuiltGuide g = OpenBuilt(LongEntrySource(lines, run));
        // What the entry holds, read once from the first line to the last.
        ReadLongEntry(g.entries["l"], LongEntry);
        std::vector<std::string> straight(size_t(lines) + 1);
        for (int i = 1; i <= lines; ++i) straight[size_t(i)] = Str(LongLineText(LongEntry, uint16_t(i)));
        ReleaseLongEntry(LongEntry);
        for (int i = 1; i <= lines; ++i) ASSERT_EQ(straight[size_t(i)], LongLine(i, run)) << i;

        ReadLongEntry(g.entries["l"], LongEntry);
        ASSERT_EQ(Str(LongLineText(LongEntry, 1)), straight[1]);
        // Moving forward over the window's end, once, as the page keys do: what it costs is the yardstick.
        int next = LongEntry.firstHeld + LongEntry.heldCount, forward = 0;
        if (next <= lines)
            forward = FileReadsOf([&] { EXPECT_EQ(Str(LongLineText(LongEntry, uint16_t(next))), straight[next]); });
        // From the end back, 20 lines at a time, one page each; every window edge crossed reads little.
        EXPECT_EQ(Str(LongLineText(LongEntry, uint16_t(lines))), straight[size_t(lines)]);
        int mostBack = 0, crossings = 0;
        for (int top = lines - 20; top >= 1; top -= 20) {
            uint16_t firstHeld = LongEntry.firstHeld;
            int reads = FileReadsOf([&] {
                for (int i = top; i < top + 20; ++i)
                    ASSERT_EQ(Str(LongLineText(LongEntry, uint16_t(i))), straight[size_t(i)]) << i;
            });
            if (LongEntry.firstHeld != firstHeld) ++crossings;
            mostBack = std::max(mostBack, reads);
        }
        if (next <= lines) {
            EXPECT_GT(crossings, 3);
            EXPECT_LE(mostBack, 3 * forward + 2) << "forward " << forward;
        }
        // Far jumps either way, then the last line again.
        for (int i : {lines / 2, 2, lines - 1, lines / 3, 1, lines}) {
            EXPECT_EQ(Str(LongLineText(LongEntry, uint16_t(i))), straight[size_t(i)]) << i;
        }
        ReleaseLongEntry(LongEntry);
        EXPECT_EQ(FreeHeapBytes(), HeapSize);
        CloseGuide();
    }
}

// The window size depends on the heap that is free, not only on the line limit. With little heap
// left, near and far jumps in both directions must still give the right text, at the price of
// reading more often.
TEST_F(GuideTest, AWindowOfALongEntryShrinksToTheHeapLeft) {
    BuiltGuide g = OpenBuilt(LongEntrySource(1000, 70));
    // All but room for a few lines is taken: the window holds what fits, at least the line asked for.
    std::vector<void*> taken;
    while (LargestFreeBlock() > 256) taken.push_back(Allocate(128));
    // At this point no free block is larger than 256 bytes, while a single line of this source can
    // have 75 characters. The window must therefore settle for a few lines instead of failing.
    ReadLongEntry(g.entries["l"], LongEntry);
    for (int i : {1, 2, 600, 599, 1000, 3}) {
        EXPECT_EQ(Str(LongLineText(LongEntry, uint16_t(i))), LongLine(i, 70)) << i;
        EXPECT_GE(LongEntry.heldCount, 1);
        EXPECT_LT(LongEntry.heldCount, 60);
    }
    ReleaseLongEntry(LongEntry);
    // The blocks go back with the 128 bytes they were taken with. The guide is still open when the
    // whole heap is found free, so an open guide itself holds no heap.
    for (void* block : taken) Release(block, 128);
    EXPECT_EQ(FreeHeapBytes(), HeapSize);
}

// Three rounds on the same two global entries show a block lost in any round. The check after the
// first read proves that the entry does use the heap, without which the equal level at the end
// would mean nothing.
TEST_F(GuideTest, ReleasingGivesEveryBlockBack) {
    BuiltGuide g = OpenBuilt(Tree);
    uint16_t free = FreeHeapBytes();
    for (int round = 0; round < 3; ++round) {
        ReadShortEntry(g.entries["list"], ShortEntry);
        EXPECT_LT(FreeHeapBytes(), free);
        ReleaseShortEntry(ShortEntry);
        ReadLongEntry(g.entries["first"], LongEntry);
        ReleaseLongEntry(LongEntry);
        ReleaseLongEntry(LongEntry);  // a second release finds nothing left to give back
        EXPECT_EQ(FreeHeapBytes(), free);
    }
}

// lineCount keeps what the record claims, and linesInFile counts the lines that begin before the
// end of the file. The patched entry is the last record, so no later record can be mistaken for
// its lines.
TEST_F(GuideTest, LinesPastTheEndOfTheFileAreEmptyAndNeverRead) {
    // The last records of the file claim far more than they hold.
    BuiltGuide g = Build("title T\nshort list\nline One -> last\nline Two -> last\nlong last\nline one\nline two\n");
    std::vector<uint8_t> bytes = g.bytes;
    PatchWord(bytes, size_t(g.entries["last"]) + 4, 60000);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    ReadLongEntry(g.entries["last"], LongEntry);
    EXPECT_EQ(LongEntry.lineCount, 60000);
    EXPECT_EQ(LongEntry.linesInFile, 2);
    EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "one");
    EXPECT_EQ(LongEntry.heldCount, 2);  // the window holds no line that begins past the end
    for (uint16_t i : {3, 30000, 60000, 2, 1}) {
        EXPECT_EQ(Str(LongLineText(LongEntry, i)), i == 1 ? "one" : i == 2 ? "two" : "") << i;
        EXPECT_EQ(LongEntry.firstHeld, 1) << i;  // and does not move for one that does
        EXPECT_EQ(LongEntry.heldCount, 2) << i;
    }
    ReleaseLongEntry(LongEntry);
    EXPECT_EQ(FreeHeapBytes(), HeapSize);
    CloseGuide();

    // A short entry's items and texts past the end read as zeros: its texts now begin past the end.
    BuiltGuide s = Build("title T\nlong first\nline x\nshort list\nline One -> first\nline Two -> first\n");
    bytes = s.bytes;
    PatchWord(bytes, size_t(s.entries["list"]) + 4, 600);
    Put("SHORT.NG", bytes);
    ASSERT_TRUE(Open("SHORT.NG"));
    ReadShortEntry(s.entries["list"], ShortEntry);
    EXPECT_EQ(ShortEntry.lineCount, 512);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 2), s.entries["first"]);
    for (uint16_t i : {1, 2, 3, 200, 512}) EXPECT_EQ(Str(ShortLineText(ShortEntry, i)), "") << i;
    for (uint16_t i : {200, 512}) EXPECT_EQ(ShortLineTarget(ShortEntry, i), 0) << i;
    ReleaseShortEntry(ShortEntry);
    EXPECT_EQ(FreeHeapBytes(), HeapSize);
}

TEST_F(GuideTest, HostileCountsAndTruncatedRecordsEndCleanly) {
    BuiltGuide g = Build(Tree);
    std::vector<uint8_t> bytes = g.bytes;
    PatchWord(bytes, size_t(g.entries["first"]) + 4, 0xFFFF);  // 65535 lines in a record of three
    PatchWord(bytes, size_t(g.entries["list"]) + 4, 0xFFFF);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    ReadLongEntry(g.entries["first"], LongEntry);
    EXPECT_EQ(LongEntry.lineCount, 65535);
    EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "^BFirst^B entry");
    EXPECT_EQ(Str(LongLineText(LongEntry, 65535)), "");  // lines past the end of the file are empty
    EXPECT_EQ(Str(LongLineText(LongEntry, 3)),
              "\xFF\x05"
              "five");
    ReleaseLongEntry(LongEntry);
    ReadShortEntry(g.entries["list"], ShortEntry);
    EXPECT_EQ(ShortEntry.lineCount, 512);
    EXPECT_EQ(ShortLineTarget(ShortEntry, 1), g.entries["first"]);
    EXPECT_EQ(Str(ShortLineText(ShortEntry, 512)), "");
    ReleaseShortEntry(ShortEntry);

    // A record cut off by the end of the file: everything missing reads as zero.
    std::vector<uint8_t> cut(g.bytes.begin(), g.bytes.begin() + g.entries["second"] + 8);
    PatchWord(cut, size_t(g.entries["second"]) + 6, 1);
    Put("CUT.NG", cut);
    CloseGuide();
    ASSERT_TRUE(Open("CUT.NG"));
    ReadLongEntry(g.entries["second"], LongEntry);
    EXPECT_EQ(LongEntry.lineCount, 1);
    EXPECT_EQ(LongEntry.parentPosition, 0);
    EXPECT_EQ(Str(LongLineText(LongEntry, 1)), "");
    EXPECT_EQ(LongEntry.seeAlsoCount, 0);
    ReleaseLongEntry(LongEntry);
}

}  // namespace
