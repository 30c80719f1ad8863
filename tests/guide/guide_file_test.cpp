// Opening guides: acceptance, header texts, the menu directory, menu records, decoding and the read window.
#include <sys/stat.h>
#include <fstream>

#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "tests/guide/guide_fixture.h"

namespace {

// Shared source for many of the tests. The bare second credit line keeps its slot, so "Third
// credit" stays credit 3. "Functions" has two items and "Empty" none. The long entry "close" holds
// the single text "closing", 7 characters and a NUL, which is why its size word reads 8.
const char* const TwoMenus =
    "title Two menus\n"
    "credit First credit\n"
    "credit\n"
    "credit Third credit\n"
    "menu Functions\n"
    "item Open -> open\n"
    "item Close a file -> close\n"
    "menu Empty\n"
    "short open\n"
    "line x -> close\n"
    "long close\n"
    "line closing\n";

// Each case goes through both ways in, ReadGuideTitle and Open, and they must agree: a file that
// does not open also yields an empty title.
TEST_F(GuideTest, AcceptsOnlyFilesWithMagicAndWholeHeader) {
    std::vector<uint8_t> good = Build(TwoMenus).bytes;
    // The header is exactly 378 bytes, so a file with no record behind it still opens, while 377
    // bytes are refused.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 378);
    std::vector<uint8_t> shortByOne(good.begin(), good.begin() + 377);
    std::vector<uint8_t> badMagic = good;
    badMagic[1] = 'g';
    std::vector<uint8_t> noTitle = good;
    // The title starts at offset 8. A NUL there makes it empty, and a guide with an empty title is
    // refused even though its magic is right.
    noTitle[8] = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string title;
        bool opens;
    };
    const Case cases[] = {
        {"GOOD.NG", good, "Two menus", true}, {"HEADER.NG", headerOnly, "Two menus", true},
        {"SHORT.NG", shortByOne, "", false},  {"MAGIC.NG", badMagic, "", false},
        {"NOTITLE.NG", noTitle, "", false},
    };
    for (const Case& c : cases) {
        Put(c.name, c.bytes);
        GuideText title;
        uint8_t menus = 99;
        ReadGuideTitle(PathText(std::string("C:\\") + c.name), title, menus);
        EXPECT_EQ(Str(title), c.title) << c.name;
        EXPECT_EQ(Open(c.name), c.opens) << c.name;
        EXPECT_EQ(Str(GuideFile.title), c.title) << c.name;
        CloseGuide();
    }
    GuideText title;
    uint8_t menus;
    ReadGuideTitle(PathText("C:\\MISSING.NG"), title, menus);
    EXPECT_EQ(title.length, 0);
    EXPECT_FALSE(Open("MISSING.NG"));
    // An empty path must behave like a missing file and leave the title empty.
    ReadGuideTitle(PathText(""), title, menus);
    EXPECT_EQ(title.length, 0);
}

// The reader never writes a guide: one with the read-only attribute, or one the host does not let us write (a
// CD-ROM, a share, a file of another user), opens and reads like any other.
TEST_F(GuideTest, ReadOnlyGuidesOpenAndRead) {
    BuiltGuide built = Build(TwoMenus);
    Put("RO.NG", built.bytes);
    // This sets the attribute through the simulated DOS file system. The second guide gets its
    // protection from the host's mode bits instead, so both ways of refusing a write are covered.
    SetFileAttributes("C:\\RO.NG", ReadOnlyAttribute);
    ASSERT_EQ(IoResult(), 0);
    std::string host = Put("HOSTRO.NG", built.bytes);
    ASSERT_EQ(chmod(host.c_str(), 0444), 0);
    for (const char* name : {"RO.NG", "HOSTRO.NG"}) {
        GuideText title;
        uint8_t menus = 0;
        ReadGuideTitle(PathText(std::string("C:\\") + name), title, menus);
        EXPECT_EQ(Str(title), "Two menus") << name;
        EXPECT_EQ(menus, 2) << name;
        ASSERT_TRUE(Open(name)) << name;
        EXPECT_EQ(Str(GuideCredit(3)), "Third credit") << name;
        SeekTo(built.entries["close"]);
        EXPECT_EQ(ReadWord(), 1) << name << ": the long entry's record";
        CloseGuide();
    }
    chmod(host.c_str(), 0644);
}

// A failed open empties the title but keeps the rest of the state: the menu count and the reading
// position still serve the guide opened before.
TEST_F(GuideTest, FailedOpenLeavesTheOpenGuideReadable) {
    BuiltGuide g = OpenBuilt(TwoMenus);
    EXPECT_FALSE(Open("MISSING.NG"));
    EXPECT_EQ(GuideFile.title.length, 0);
    EXPECT_EQ(GuideFile.menuCount, 2);
    SeekTo(g.entries["close"]);
    // The type word is 1 for a long entry, so reading it here proves that the bytes still come
    // from the first guide.
    EXPECT_EQ(ReadWord(), 1);
}

TEST_F(GuideTest, HeaderTextsAndMenuCount) {
    std::vector<uint8_t> bytes = Build(TwoMenus).bytes;
    for (size_t i = 312; i < 378; ++i) bytes[i] = 'z';  // credit 5 runs to the end of the header
    Put("GUIDE.NG", bytes);
    GuideText title;
    uint8_t menus = 0;
    ReadGuideTitle(PathText("C:\\GUIDE.NG"), title, menus);
    EXPECT_EQ(menus, 2);
    ASSERT_TRUE(Open("GUIDE.NG"));
    EXPECT_EQ(Str(GuideFile.title), "Two menus");
    EXPECT_EQ(Str(GuideCredit(1)), "First credit");
    EXPECT_EQ(Str(GuideCredit(2)), "");
    EXPECT_EQ(Str(GuideCredit(3)), "Third credit");
    EXPECT_EQ(Str(GuideCredit(4)), "");
    // Credit 5 starts at 312 and has no NUL, so it stops at the header's end: 378 - 312 = 66
    // characters.
    EXPECT_EQ(Str(GuideCredit(5)), std::string(66, 'z'));
    // Credits are numbered 1 to 5. Numbers outside that range give an empty text.
    EXPECT_EQ(Str(GuideCredit(0)), "");
    EXPECT_EQ(Str(GuideCredit(6)), "");
    EXPECT_EQ(GuideHeaderSize(), 378);
}

TEST_F(GuideTest, LongTitleIsCutTo84) {
    std::vector<uint8_t> bytes = Build(TwoMenus).bytes;
    // Filling everything behind offset 8 removes every NUL from the title and credit slots, so
    // only the length limit or the end of the header can stop a text.
    for (size_t i = 8; i < 378; ++i) bytes[i] = 'T';
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    EXPECT_EQ(Str(GuideFile.title), std::string(84, 'T'));
    // Credit 1 starts at 48 and its slot is 66 bytes wide, yet 84 characters come back: the slot's
    // width does not bound a text.
    EXPECT_EQ(Str(GuideCredit(1)), std::string(84, 'T'));  // a header text runs to the end of the header
}

TEST_F(GuideTest, CloseReleasesCredits) {
    // Measured before the open, so the drop afterwards includes the heap blocks of the credits.
    // Closing must give back exactly that amount and leave the credits reading as empty.
    uint16_t free = FreeHeapBytes();
    OpenBuilt(TwoMenus);
    EXPECT_LT(FreeHeapBytes(), free);
    CloseGuide();
    EXPECT_EQ(FreeHeapBytes(), free);
    EXPECT_EQ(Str(GuideCredit(1)), "");
}

// The number of menus depends on the header's count, on the menu records found from offset 378 on,
// and on a limit of 10. The smallest of the three wins.
TEST_F(GuideTest, MenuDirectory) {
    std::string menus;
    for (int i = 1; i <= 12; ++i) menus += "menu M" + std::to_string(i) + "\nitem i -> e\n";
    struct Case {
        std::string source;
        // The count the reader must report, which can differ from the one stored in the header.
        uint8_t menuCount;
    };
    // With a stored count of 3 and two menu records, the directory ends at the short entry and
    // reports 2. A stored count of 1 hides the second menu, and 12 menus are cut to 10.
    const Case cases[] = {
        {"title T\nmenu A\nmenu B\nshort e\n", 2},
        {"title T\nmenucount 0\nmenu A\nshort e\n", 0},
        {"title T\nmenucount 3\nmenu A\nitem x -> e\nmenu B\nshort e\n", 2},
        {"title T\nmenucount 1\nmenu A\nmenu B\nshort e\n", 1},
        {"title T\n" + menus + "short e\n", 10},
        {"title T\nmenucount 2\nshort e\n", 0},
    };
    for (const Case& c : cases) {
        BuiltGuide g = OpenBuilt(c.source);
        EXPECT_EQ(GuideFile.menuCount, c.menuCount) << c.source;
        // The reader numbers menus from 1 while the compiler's list starts at 0, hence the i - 1.
        for (uint8_t i = 1; i <= c.menuCount; ++i) EXPECT_EQ(GuideMenuPosition(i), g.menus[i - 1]) << c.source;
        // The number just past the last menu, like 0, has no position and gives -1.
        EXPECT_EQ(GuideMenuPosition(uint8_t(c.menuCount + 1)), -1) << c.source;
        EXPECT_EQ(GuideMenuPosition(0), -1);
        CloseGuide();
    }
}

TEST_F(GuideTest, MenuRecords) {
    std::string many = "title T\nmenu Many\n";
    // Two items more than the reader keeps, so that the cut to 10 can be seen further down.
    for (int i = 1; i <= 12; ++i) many += "item Item " + std::to_string(i) + " -> e\n";
    many += "short e\n";
    BuiltGuide g = OpenBuilt(TwoMenus);
    GuideMenuRecord menu{};
    ReadMenu(GuideMenuPosition(1), menu);
    EXPECT_EQ(menu.itemCount, 2);
    EXPECT_EQ(Str(menu.title), "Functions");
    EXPECT_EQ(Str(MenuItemText(menu, 1)), "Open");
    EXPECT_EQ(Str(MenuItemText(menu, 2)), "Close a file");
    EXPECT_EQ(MenuItemTarget(menu, 1), g.entries["open"]);
    EXPECT_EQ(MenuItemTarget(menu, 2), g.entries["close"]);
    // An item number past the count is answered with target -1 and an empty text.
    EXPECT_EQ(MenuItemTarget(menu, 3), -1);
    EXPECT_EQ(Str(MenuItemText(menu, 3)), "");
    // The item texts lie on the heap, so the record is released before it is filled again with the
    // next menu.
    ReleaseMenu(menu);
    ReadMenu(GuideMenuPosition(2), menu);  // stored count 1: no items, title at P + 34
    EXPECT_EQ(menu.itemCount, 0);
    EXPECT_EQ(Str(menu.title), "Empty");
    EXPECT_EQ(MenuItemTarget(menu, 1), -1);
    ReleaseMenu(menu);
    CloseGuide();

    g = OpenBuilt(many);
    ReadMenu(GuideMenuPosition(1), menu);
    // The title and the tenth item still read correctly, so the cut to 10 items must not shift
    // where the texts behind the target table are found.
    EXPECT_EQ(menu.itemCount, 10);
    EXPECT_EQ(Str(menu.title), "Many");
    EXPECT_EQ(Str(MenuItemText(menu, 10)), "Item 10");
    EXPECT_EQ(MenuItemTarget(menu, 10), g.entries["e"]);
    ReleaseMenu(menu);
}

TEST_F(GuideTest, MenuWithStoredCountZeroHasNoItems) {
    std::vector<uint8_t> bytes = Build("title T\nmenu A\nitem x -> e\nshort e\n").bytes;
    // The word at offset 4 of a menu record holds the items plus one. Zero would therefore mean
    // minus one items, and must be read as none.
    PatchWord(bytes, 378 + 4, 0);
    // With N = 0 the title is read at P + 22, inside the record header.
    PatchByte(bytes, 378 + 22, 'Z');
    PatchByte(bytes, 378 + 23, 0);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    GuideMenuRecord menu{};
    ReadMenu(GuideMenuPosition(1), menu);
    EXPECT_EQ(menu.itemCount, 0);
    EXPECT_EQ(Str(menu.title), "Z");
}

TEST_F(GuideTest, MenuItemTextsReleaseTheirHeapBlocks) {
    OpenBuilt(TwoMenus);
    // Taken after the open, so the heap used by the credits is already gone from this figure and
    // only the menu's own blocks are measured.
    uint16_t free = FreeHeapBytes();
    GuideMenuRecord menu{};
    ReadMenu(GuideMenuPosition(1), menu);
    EXPECT_LT(FreeHeapBytes(), free);
    ReleaseMenu(menu);
    EXPECT_EQ(FreeHeapBytes(), free);
}

// Decoding is XOR 1Ah on each byte: 1Ah becomes 00h, 00h becomes 1Ah and FFh becomes E5h.
TEST_F(GuideTest, BytesBehindTheHeaderAreDecoded) {
    std::vector<uint8_t> bytes = Build("title T\nshort e\n").bytes;
    bytes.push_back(0x1A);
    bytes.push_back(0x00);
    bytes.push_back(0xFF);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    int32_t end = int32_t(bytes.size());
    // The three raw bytes pushed above are the last of the file, so the fourth read falls past the
    // end and gives 0.
    SeekTo(end - 3);
    EXPECT_EQ(ReadByte(), 0x00);
    EXPECT_EQ(ReadByte(), 0x1A);
    EXPECT_EQ(ReadByte(), 0xE5);
    EXPECT_EQ(ReadByte(), 0x00);  // past the end
    SeekTo(0);
    EXPECT_EQ(ReadByte(), 'N' ^ 0x1A);  // the reader decodes whatever it hands out
}

TEST_F(GuideTest, WordsAndLongsAreLittleEndian) {
    std::vector<uint8_t> bytes = Build("title T\nshort e\n").bytes;
    size_t at = bytes.size();
    // Room for one word and one long behind the last record. The -2 checks that the upper word and
    // the sign survive the joining.
    bytes.resize(at + 6);
    PatchWord(bytes, at, 0xBEEF);
    PatchLong(bytes, at + 2, -2);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    SeekTo(int32_t(at));
    EXPECT_EQ(ReadWord(), 0xBEEF);
    EXPECT_EQ(ReadLong(), -2);
}

// Rewrites the guide's host file so that a file read shows new bytes while the window keeps the old ones.
void Overwrite(const std::string& path, std::vector<uint8_t> bytes, size_t from, size_t to, uint8_t value) {
    // PatchByte stores the value encoded, so the reader sees the plain value after decoding. The
    // vector is a copy, and the caller's bytes stay as they were.
    for (size_t i = from; i < to; ++i) PatchByte(bytes, i, value);
    // Opening for both input and output keeps the file from being truncated. The bytes are
    // replaced in place, under the guide that is still open.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The host file is changed behind the reader's back, so an old value proves that a byte came from
// the window and 77h proves a new file read.
TEST_F(GuideTest, SeeksInsideTheWindowReadNoFile) {
    std::vector<uint8_t> bytes(2000, 0);
    bytes[0] = 'N';
    bytes[1] = 'G';
    bytes[8] = 'T';
    // Each byte decodes to the low eight bits of its own offset, so a wrong position shows up as a
    // wrong value. The header is skipped because it is stored plain.
    for (size_t i = 378; i < bytes.size(); ++i) PatchByte(bytes, i, uint8_t(i));
    std::string path = Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    SeekTo(400);
    // This read fills the window with 378 bytes from 400 on, before the file is changed.
    EXPECT_EQ(ReadByte(), uint8_t(400));
    Overwrite(path, bytes, 378, 2000, 0x77);
    SeekTo(700);  // inside the window 400 .. 777: served from the buffer
    EXPECT_EQ(ReadByte(), uint8_t(700));
    SeekTo(400);
    EXPECT_EQ(ReadByte(), uint8_t(400));
    SeekTo(776);  // a word across the end of the window: the second byte comes from a refill
    EXPECT_EQ(ReadByte(), uint8_t(776));
    EXPECT_EQ(ReadByte(), uint8_t(777));
    EXPECT_EQ(ReadByte(), 0x77);
    EXPECT_EQ(GuideFile.windowStart, 778);
    SeekTo(390);  // outside the window: refilled from the file
    EXPECT_EQ(ReadByte(), 0x77);
    EXPECT_EQ(GuideFile.windowStart, 390);
}

TEST_F(GuideTest, WordAcrossTheWindowEndIsJoinedAfterARefill) {
    std::vector<uint8_t> bytes(1000, 0);
    bytes[0] = 'N';
    bytes[1] = 'G';
    bytes[8] = 'T';
    PatchWord(bytes, 755, 0x1234);
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    SeekTo(378);
    ReadByte();
    // The window's end is inclusive: 378 bytes from 378 on reach 755.
    EXPECT_EQ(GuideFile.windowEnd, 755);
    SeekTo(755);
    // The low byte 34h is the last one in the window and 12h at 756 needs a refill, so the first
    // byte must survive the change of window.
    EXPECT_EQ(ReadWord(), 0x1234);
    EXPECT_EQ(GuideFile.windowStart, 756);
}

TEST_F(GuideTest, TitleOfAnotherFileDoesNotDisturbTheOpenGuide) {
    BuiltGuide g = OpenBuilt(TwoMenus);
    Put("OTHER.NG", Build("title Other\nshort e\n").bytes);
    SeekTo(g.entries["close"]);
    EXPECT_EQ(ReadWord(), 1);
    GuideText title;
    uint8_t menus;
    // Reading another guide's title between two words must neither move the position nor leave the
    // other file's bytes in the window.
    ReadGuideTitle(PathText("C:\\OTHER.NG"), title, menus);
    EXPECT_EQ(Str(title), "Other");
    EXPECT_EQ(ReadWord(), 8);  // the size word behind the type: read on from the open guide
    EXPECT_EQ(ReadWord(), 1);  // one line
}

TEST_F(GuideTest, TextsAreCutAt254AndEndAtTheEndOfTheFile) {
    std::vector<uint8_t> bytes = Build("title T\nshort e\n").bytes;
    size_t at = bytes.size();
    // Of these 300 characters 254 are kept. The next read must still give "b", so the reader has
    // to skip the other 46 up to the NUL.
    for (int i = 0; i < 300; ++i) bytes.push_back('a' ^ 0x1A);
    bytes.push_back(0x1A);
    bytes.push_back('b' ^ 0x1A);
    bytes.push_back(0x1A);
    bytes.push_back('c' ^ 0x1A);  // the file ends inside this text
    Put("GUIDE.NG", bytes);
    ASSERT_TRUE(Open("GUIDE.NG"));
    SeekTo(int32_t(at));
    Text text;
    ReadText(text);
    EXPECT_EQ(Str(text), std::string(254, 'a'));
    ReadText(text);
    EXPECT_EQ(Str(text), "b");
    // No NUL follows "c", so the end of the file closes the text. A further read gives an empty
    // one.
    ReadText(text);
    EXPECT_EQ(Str(text), "c");
    ReadText(text);
    EXPECT_EQ(Str(text), "");
    // Positions before the file and at the top of the 32-bit range read as zeros instead of
    // failing.
    SeekTo(-5);
    EXPECT_EQ(ReadLong(), 0);
    SeekTo(INT32_MAX);
    EXPECT_EQ(ReadLong(), 0);
}

}  // namespace
