// Files, attributes, directory searches, drives and directories through the run time on the simulated DOS.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "platform/machine.h"
#include "runtime/files.h"
#include "tests/support/temp_folder.h"

namespace {
using namespace SimulatedPc;

// Gives each test its own host folder as drive C, with GUIDES as the current directory, so a bare
// INTRO.NG means the ten-byte file there. The host names are in mixed case on purpose: the tests
// reach them through upper-case and lower-case DOS names.
struct FilesTest : ::testing::Test {
    TempFolder drive;
    void SetUp() override {
        drive.Write("GUIDES/Intro.ng", "0123456789");
        drive.Write("README.TXT", "read me");
        Config config;
        config.driveC = drive.Path();
        config.currentDirectory = "guides";
        config.diskFreeBytes = 12345678;
        Reset(config);
        // Reading the result clears it, so no code from an earlier operation reaches the test.
        IoResult();
    }
};

TEST_F(FilesTest, CreateWriteReadSeekAndSize) {
    DosFile file;
    CreateFile(file, "C:\\NEW.DAT", 0);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(WriteFile(file, "hello, world", 12), 12);
    EXPECT_EQ(FilePosition(file), 12);
    CloseFile(file);
    EXPECT_EQ(file.Handle, NoHandle);
    EXPECT_EQ(drive.Read("NEW.DAT"), "hello, world");

    // Opens the same file by another spelling: lower case, from the root, without a drive.
    OpenFile(file, "\\new.dat", ReadWriteAccess);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(FileSize(file), 12);
    // Position 7 is the 'w' of "hello, world", which leaves 5 bytes to read.
    SeekFile(file, 7);
    // ReadFile is given a count, not a string. The zeros set here end the text for the comparison
    // below.
    char buffer[16] = {};
    EXPECT_EQ(ReadFile(file, buffer, 16), 5);  // fewer bytes at the end, no error
    EXPECT_EQ(IoResult(), 0);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(FilePosition(file), 12);
    SeekFile(file, 0);
    // Writing at position 0 of an existing file replaces one byte and keeps the rest.
    WriteFile(file, "J", 1);
    CloseFile(file);
    EXPECT_EQ(drive.Read("NEW.DAT"), "Jello, world");
}

TEST_F(FilesTest, FileSizeKeepsThePosition) {
    DosFile file;
    OpenFile(file, "INTRO.NG", ReadAccess);
    SeekFile(file, 4);
    // The size must not be found at the cost of the position: the next read still has to deliver
    // byte 4, which is '4' in "0123456789".
    EXPECT_EQ(FileSize(file), 10);
    char c = 0;
    ReadFile(file, &c, 1);
    EXPECT_EQ(c, '4');
    CloseFile(file);
}

struct PathCase {
    const char* path;
    // The DOS error code: 0 for success, 2 for file not found, 3 for path not found.
    uint16_t error;
};

TEST_F(FilesTest, PathsResolveCaseInsensitivelyFromTheCurrentDirectory) {
    // Code 2 means that only the last name is missing. A missing folder, a drive that is not there
    // and a file used as a folder all give 3.
    const PathCase cases[] = {
        {"C:\\GUIDES\\INTRO.NG", 0}, {"c:\\guides\\intro.ng", 0},  {"INTRO.NG", 0},     {"intro.NG", 0},
        {"..\\GUIDES\\INTRO.NG", 0}, {".\\INTRO.NG", 0},           {"\\README.TXT", 0}, {"C:INTRO.NG", 0},
        {"MISSING.NG", 2},           {"C:\\NOWHERE\\INTRO.NG", 3}, {"A:\\INTRO.NG", 3}, {"C:\\README.TXT\\X", 3},
    };
    for (const PathCase& c : cases) {
        DosFile file;
        OpenFile(file, c.path, ReadAccess);
        EXPECT_EQ(IoResult(), c.error) << c.path;
        // A failed open must leave NoHandle behind, and a successful one must not.
        EXPECT_EQ(file.Handle == NoHandle, c.error != 0) << c.path;
        CloseFile(file);
        // Drops whatever CloseFile left, since it also runs after the opens that failed.
        IoResult();
    }
}

TEST_F(FilesTest, FailuresSetTheIoResultAndReadingItClearsIt) {
    DosFile file;
    OpenFile(file, "MISSING.NG", ReadAccess);
    EXPECT_EQ(file.Handle, NoHandle);
    char c;
    // The failed open left NoHandle, so the read delivers nothing and its code 6 replaces the 2 of
    // the open.
    EXPECT_EQ(ReadFile(file, &c, 1), 0);
    EXPECT_EQ(IoResult(), 6);  // invalid handle: the last operation counts
    EXPECT_EQ(IoResult(), 0);
    OpenFile(file, "MISSING.NG", ReadAccess);
    OpenFile(file, "INTRO.NG", ReadAccess);
    EXPECT_EQ(IoResult(), 0);  // a later success replaces an unread failure
    CloseFile(file);
    SetIoResult(152);
    EXPECT_EQ(IoResult(), 152);
    EXPECT_EQ(IoResult(), 0);
}

// The critical-error handler runs inside the DOS call, answers "ignore" and leaves its code: DOS then reports
// success, and the code must survive the end of the operation.
TEST_F(FilesTest, CodeOfTheCriticalErrorHandlerSurvivesTheCall) {
    // The hook sees each interrupt before the simulated DOS does. Returning false lets DOS carry
    // out the call as usual, so the read (function 3Fh) still delivers its 4 bytes while the code
    // 152 is already set.
    SetInterruptHook([](uint8_t number, Registers& r) {
        if (number == 0x21 && r.ah == 0x3F) SetIoResult(152);
        return false;
    });
    DosFile file;
    OpenFile(file, "INTRO.NG", ReadAccess);
    char buffer[4];
    EXPECT_EQ(ReadFile(file, buffer, 4), 4);
    EXPECT_EQ(IoResult(), 152);
    // A seek is not function 3Fh, so the hook leaves it alone and the old code must not show up
    // again.
    SeekFile(file, 0);
    EXPECT_EQ(IoResult(), 0);
    CloseFile(file);
    SetInterruptHook(nullptr);
}

TEST_F(FilesTest, AttributesAndReadOnlyFiles) {
    EXPECT_EQ(GetFileAttributes("INTRO.NG"), ArchiveAttribute);
    // -1 cannot be mistaken for a set of attributes; the reason is in IoResult.
    EXPECT_EQ(GetFileAttributes("NONE.NG"), -1);
    EXPECT_EQ(IoResult(), 2);
    EXPECT_EQ(GetFileAttributes("\\GUIDES"), DirectoryAttribute);

    // The new value replaces the whole set: the archive attribute seen above is gone afterwards.
    SetFileAttributes("INTRO.NG", ReadOnlyAttribute);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(GetFileAttributes("INTRO.NG"), ReadOnlyAttribute);
    DosFile file;
    // Opening for writing, creating anew and erasing are each refused with code 5, access denied.
    // Opening for reading still works.
    OpenFile(file, "INTRO.NG", WriteAccess);
    EXPECT_EQ(IoResult(), 5);
    CreateFile(file, "INTRO.NG", 0);
    EXPECT_EQ(IoResult(), 5);
    EraseFile("INTRO.NG");
    EXPECT_EQ(IoResult(), 5);
    OpenFile(file, "INTRO.NG", ReadAccess);
    EXPECT_EQ(IoResult(), 0);
    CloseFile(file);

    // The read-only attribute has to go first, or the erase would fail with 5 again.
    SetFileAttributes("INTRO.NG", 0);
    EraseFile("INTRO.NG");
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(drive.Exists("GUIDES/Intro.ng"));
    EraseFile("INTRO.NG");
    EXPECT_EQ(IoResult(), 2);
}

TEST_F(FilesTest, CreatedFilesKeepHiddenAndSystem) {
    DosFile file;
    CreateFile(file, "C:\\$SWAP$.SWP", HiddenAttribute | SystemAttribute);
    CloseFile(file);
    // Creating a file adds the archive attribute to those asked for.
    EXPECT_EQ(GetFileAttributes("C:\\$SWAP$.SWP"), HiddenAttribute | SystemAttribute | ArchiveAttribute);
    EXPECT_TRUE(drive.Exists("$SWAP$.SWP"));
}

// Collects the names in the order the search delivers them. A FindFirst that fails gives an empty
// list. Each name is copied into a string, because FindNext fills the same record again.
std::vector<std::string> Search(const char* pattern, uint8_t attributes) {
    std::vector<std::string> names;
    SearchRecord found;
    for (bool more = FindFirst(pattern, attributes, found); more; more = FindNext(found)) names.push_back(found.Name);
    return names;
}

struct SearchCase {
    const char* pattern;
    uint8_t attributes;
    std::vector<std::string> names;
};

TEST_F(FilesTest, FindFirstAndNextMatchDosWildcardsAndAttributes) {
    TempFolder folder;
    // LONGNAME.GUIDE and verylongname.ng do not fit the 8.3 form and must not turn up in any
    // result below.
    for (const char* name : {"b.ng", "A.NG", "HIDDEN.NG", "README.TXT", "NOEXT", "LONGNAME.GUIDE", "verylongname.ng"}) {
        folder.Write(std::string("G/") + name, "x");
    }
    folder.MakeFolder("G/SUB");
    Config config;
    config.driveC = folder.Path();
    Reset(config);
    // This has to follow Reset, which makes the new folder drive C.
    SetFileAttributes("C:\\G\\HIDDEN.NG", HiddenAttribute);
    // Names come back in upper case and sorted. Attributes 0 leaves out hidden files and folders,
    // 3Fh adds the hidden one, and DirectoryAttribute adds folders with "." and ".." but still not
    // HIDDEN.NG. "*" without a dot matches only names without an extension, while "*.*" matches
    // those as well.
    const SearchCase cases[] = {
        {"C:\\G\\*.NG", 0, {"A.NG", "B.NG"}},
        {"C:\\G\\*.NG", 0x3F, {"A.NG", "B.NG", "HIDDEN.NG"}},
        {"C:\\G\\?.NG", 0, {"A.NG", "B.NG"}},
        {"C:\\G\\*.*", 0, {"A.NG", "B.NG", "NOEXT", "README.TXT"}},
        {"C:\\G\\*.*", DirectoryAttribute, {".", "..", "A.NG", "B.NG", "NOEXT", "README.TXT", "SUB"}},
        {"C:\\G\\*", 0, {"NOEXT"}},
        {"C:\\G\\R*.T?T", 0, {"README.TXT"}},
        {"C:\\G\\readme.txt", 0, {"README.TXT"}},
        {"C:\\G\\NONE.*", 0x3F, {}},
        {"C:\\NOWHERE\\*.*", 0x3F, {}},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(Search(c.pattern, c.attributes), c.names) << c.pattern << " " << int(c.attributes);
    }
    SearchRecord found;
    EXPECT_FALSE(FindFirst("C:\\G\\NONE.*", 0, found));
    EXPECT_EQ(IoResult(), 2);
}

TEST_F(FilesTest, SearchRecordHoldsSizeAttributeAndName) {
    SetFileAttributes("\\README.TXT", ReadOnlyAttribute | ArchiveAttribute);
    SearchRecord found;
    // The search asks for attributes 0 and still finds a read-only file: read-only and archive do
    // not hide a file from a search.
    ASSERT_TRUE(FindFirst("C:\\README.*", 0, found));
    EXPECT_STREQ(found.Name, "README.TXT");
    EXPECT_EQ(found.Size, 7u);
    EXPECT_EQ(found.Attribute, ReadOnlyAttribute | ArchiveAttribute);
    EXPECT_FALSE(FindNext(found));
    // Code 12h, no more files, marks the normal end of a search; a FindFirst without a match gives
    // 2 instead.
    EXPECT_EQ(IoResult(), 0x12);
}

// DOS searches write their result to the current transfer area. Function 1Ah sets that area to
// DS:DX and 2Fh returns it in ES:BX, so the address 2000h:0123h must come back unchanged after the
// searches, including the one that finds nothing.
TEST_F(FilesTest, SearchesKeepTheCallersTransferArea) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x1A;
    r.ds = 0x2000;
    r.dx = 0x0123;
    Interrupt(0x21, r);
    SearchRecord found;
    ASSERT_TRUE(FindFirst("*.NG", 0, found));
    ASSERT_FALSE(FindNext(found));
    ClearRegisters(r);
    r.ah = 0x2F;
    Interrupt(0x21, r);
    EXPECT_EQ(r.es, 0x2000);
    EXPECT_EQ(r.bx, 0x0123);
}

TEST_F(FilesTest, DrivesAndDirectories) {
    EXPECT_EQ(CurrentDrive(), 3);
    char path[65];
    // Drive 0 means the current drive, 1 is A and 3 is C. The path comes without a drive or a
    // leading backslash.
    ASSERT_TRUE(GetCurrentDirectory(0, path));
    EXPECT_STREQ(path, "GUIDES");
    ASSERT_TRUE(GetCurrentDirectory(3, path));
    EXPECT_STREQ(path, "GUIDES");
    EXPECT_FALSE(GetCurrentDirectory(1, path));
    // Free space is counted in whole 512-byte sectors: 12345678 bytes become 24112 * 512 =
    // 12345344.
    EXPECT_EQ(DiskFree(0), 12345678 / 512 * 512);
    EXPECT_EQ(DiskFree(3), DiskFree(0));
    EXPECT_EQ(DiskFree(1), -1);
    EXPECT_EQ(DiskFree(4), -1);
}

TEST_F(FilesTest, DiskFreeOfADriveWithMoreThan2GiBStaysPositive) {
    Config config;
    config.driveC = drive.Path();
    config.diskFreeBytes = 3000000000u;  // 128 sectors of 512 bytes a cluster: the product passes 2^31
    Reset(config);
    // The result is signed and -1 stands for a missing drive, so a size past 2^31 - 1 is cut to
    // the largest positive value.
    EXPECT_EQ(DiskFree(3), 0x7FFFFFFF);
}

}  // namespace
