// The tobrak program end to end: commands, messages, exit codes, listing, and what the archive holds
// after each outcome, including damaged archives and interrupted adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/tobrak/damaged_archives.h"
#include "tests/tobrak/reference_pack.h"
#include "tests/tobrak/test_data.h"
#include "tests/tobrak/tool_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tobrak_test::RunResult;

// Runs the tobrak program on small archives and compares its exit code, its messages, the
// archive's bytes and the files left in the directory. Expected archives are built by hand: a
// 12-byte header with magic, directory offset and entry count, then the data, then 32-byte
// directory records. Numbers are little-endian. A record holds the zero-padded name, a flag byte
// at 23 that is 1 for packed data, the position and the length. Failed runs are checked as closely
// as good ones, since they must leave the archive as it was.
Bytes Le32(uint32_t value) { return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}; }

// Header(0x157, 5) gives RES0, then 57 01 00 00, then 05 00 00 00.
Bytes Header(uint32_t directoryOffset, uint32_t entryCount) {
  Bytes header = {'R', 'E', 'S', '0'};
  for (uint8_t b : Le32(directoryOffset)) header.push_back(b);
  for (uint8_t b : Le32(entryCount)) header.push_back(b);
  return header;
}

class TobrakCommand : public tobrak_test::ToolTest {};

TEST_F(TobrakCommand, ListingAMissingArchiveCreatesAnEmptyOne) {
  RunResult result = Run({"-see", "new.res"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "Creating resource: NEW.RES\n");
  EXPECT_EQ(result.err, "");
  // An empty archive is the header alone, its directory starting right behind it at 12.
  EXPECT_EQ(ReadFile("new.res"), Header(12, 0));
  EXPECT_EQ(Files(), std::vector<std::string>{"new.res"});
}

TEST_F(TobrakCommand, AddsAndListsEntries) {
  WriteFile("logo.bin", Bytes(300, 'L'));
  WriteFile("empty", {});
  WriteFile("ab.txt", {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'});
  struct Step {
    std::vector<std::string> args;
    std::string out;
  };
  // Each entry starts where the one before it ends: 12 + 300 is 0x138, 13 packed bytes lead to
  // 0x145, the stored empty file adds nothing, and the packed one takes 10 bytes up to 0x14F.
  // Adding "nothing" twice keeps both entries. Commands work in any mix of cases, and a long name
  // is cut to 22 characters.
  std::vector<Step> steps = {
      {{"-add", "Game.res", "logo", "logo.bin"}, "Creating resource: GAME.RES\nLoading: LOGO.BIN\n"},
      {{"-See", "Game.res"}, "N:logo POS:0000000C LEN:0000012C F:00\n"},
      {{"-PAK", "Game.res", "Pattern", "ab.txt"}, "Loading: AB.TXT\n"},
      {{"-add", "Game.res", "nothing", "empty"}, "Loading: EMPTY\n"},
      {{"-pak", "Game.res", "nothing", "empty"}, "Loading: EMPTY\n"},
      {{"-ADD", "Game.res", "AVeryLongResourceNameThatIsCut", "ab.txt"}, "Loading: AB.TXT\n"},
      {{"-SEE", "Game.res"},
       "N:logo POS:0000000C LEN:0000012C F:00\n"
       "N:Pattern POS:00000138 LEN:0000000D F:01\n"
       "N:nothing POS:00000145 LEN:00000000 F:00\n"
       "N:nothing POS:00000145 LEN:0000000A F:01\n"
       "N:AVeryLongResourceNameT POS:0000014F LEN:00000008 F:00\n"},
  };
  for (const Step& step : steps) {
    RunResult result = Run(step.args);
    EXPECT_EQ(result.exitCode, 0) << step.args[0];
    EXPECT_EQ(result.out, step.out) << step.args[0];
    EXPECT_EQ(result.err, "") << step.args[0];
  }
  Bytes archive = ReadFile("Game.res");
  // Header, five data lengths and five records. The check has to stop the test on failure, because
  // the ranges below are taken without further bounds.
  ASSERT_EQ(archive.size(), 12 + 300 + 13 + 0 + 10 + 8 + 32 * 5u);
  EXPECT_EQ(Bytes(archive.begin(), archive.begin() + 12), Header(0x157, 5));
  // The packed entry is the worked block for abababab.
  Bytes packed(archive.begin() + 0x138, archive.begin() + 0x145);
  // A packed entry starts with the length of its stream, 5, and the length of the file, 8; the
  // five stream bytes follow, which makes 13.
  EXPECT_EQ(packed, Bytes({5, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE}));
  // The directory is the last 32 * 5 bytes; a short name is zero-padded up to its terminator.
  Bytes second(archive.begin() + 0x157 + 32, archive.begin() + 0x157 + 64);
  Bytes expected = {'P', 'a', 't', 't', 'e', 'r', 'n'};
  expected.resize(23, 0);
  expected.push_back(1);
  for (uint32_t v : {0x138u, 13u})
    for (uint8_t b : Le32(v)) expected.push_back(b);
  EXPECT_EQ(second, expected);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Game.res", "ab.txt", "empty", "logo.bin"}));
}

struct FailureCase {
  const char* what;
  Bytes archive;  // written as a.res before the run (none if empty); the run must leave it as it was
  std::vector<std::string> args;
  int exitCode;
  std::string out;
  std::string err;
};

TEST_F(TobrakCommand, FailuresGiveTheirMessagesAndExitCodes) {
  Bytes good = Header(12, 0);
  // Three data bytes at 12 put the directory at 15, and with one record the file has 47 bytes.
  Bytes withEntry = Header(15, 1);
  withEntry.insert(withEntry.end(), {'x', 'y', 'z'});
  Bytes record = {'x'};
  record.resize(24, 0);
  for (uint32_t v : {12u, 3u})
    for (uint8_t b : Le32(v)) record.push_back(b);
  withEntry.insert(withEntry.end(), record.begin(), record.end());
  // The same bytes but a count of 2: the directory would reach 15 + 64 = 79 in a file of 47.
  Bytes countPastEnd = Header(15, 2);
  countPastEnd.insert(countPastEnd.end(), withEntry.begin() + 12, withEntry.end());
  // 0x08000000 * 32 is exactly 2 to the power of 32. In 32 bits it would wrap to 0, and the
  // directory would seem to end at 12, the very size of this file.
  Bytes hugeCount = Header(12, 0x08000000);
  Bytes offsetPastEnd = Header(0x1000, 0);
  Bytes offsetInHeader = Header(4, 0);
  Bytes shortHeader = {'R', 'E', 'S', '0', 12, 0};
  // A wrong or incomplete magic gives this message; a right magic with a layout that does not fit
  // gives the next one.
  const std::string notResource = "fatal error: This is not resource file!\n";
  const std::string damaged = "fatal error: Damaged resource file!\n";
  // The expected output also fixes the order of work. A damaged archive is reported without a
  // "Loading" line, so it is checked before the data file is touched, while a missing data file is
  // announced first. An unknown command, or none, ends quietly with 0 and creates nothing.
  std::vector<FailureCase> cases = {
      {"not an archive", {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"-see", "a.res"}, 1, "", notResource},
      {"too short for the magic", {'R', 'E', 'S'}, {"-add", "a.res", "n", "data"}, 1, "", notResource},
      {"data file missing",
       good,
       {"-add", "a.res", "n", "missing.bin"},
       1,
       "Loading: MISSING.BIN\n",
       "fatal error: Cannot open data file!\n"},
      {"data file missing, packed",
       withEntry,
       {"-pak", "a.res", "n", "missing.bin"},
       1,
       "Loading: MISSING.BIN\n",
       "fatal error: Cannot open data file!\n"},
      {"directory past the end", countPastEnd, {"-see", "a.res"}, 1, "", damaged},
      {"count times 32 past 4 GiB", hugeCount, {"-add", "a.res", "n", "data"}, 1, "", damaged},
      {"offset past the end", offsetPastEnd, {"-pak", "a.res", "n", "data"}, 1, "", damaged},
      {"offset inside the header", offsetInHeader, {"-see", "a.res"}, 1, "", damaged},
      {"header cut short", shortHeader, {"-see", "a.res"}, 1, "", damaged},
      {"another command", withEntry, {"-DEL", "a.res", "x"}, 0, "", ""},
      {"another command, no archive", {}, {"-x", "b.res"}, 0, "", ""},
      {"no arguments", {}, {}, 0, "", ""},
      {"adding without a file", good, {"-add", "a.res", "n"}, 1, "", "fatal error: Missing arguments!\n"},
      {"listing without an archive", {}, {"-see"}, 1, "", "fatal error: Missing arguments!\n"},
      {"archive cannot be created",
       {},
       {"-see", "no/such/dir.res"},
       1,
       "Creating resource: NO/SUCH/DIR.RES\n",
       "fatal error: Cannot create resource!\n"},
  };
  for (const FailureCase& c : cases) {
    // An archive from the previous case would otherwise still be there for the cases that start
    // without one.
    std::remove(PathOf("a.res").c_str());
    WriteFile("data", {1, 2, 3});
    if (!c.archive.empty()) WriteFile("a.res", c.archive);
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(ReadFile("a.res"), c.archive) << c.what;
    EXPECT_FALSE(Exists("b.res")) << c.what;
    // The data file, plus the archive if the case wrote one; a journal left behind would raise the
    // count.
    EXPECT_EQ(Files().size(), c.archive.empty() ? 1u : 2u) << c.what;
  }
}

// A listing shows the entries inside the data area and fails when the directory does not describe the whole
// file; an add then refuses before it reads the data file, so nothing the directory misses is dropped.
TEST_F(TobrakCommand, ADirectoryThatDoesNotMatchTheFileIsNeverTrusted) {
  WriteFile("data", {1, 2, 3});
  const std::string damaged = "fatal error: Damaged resource file!\n";
  for (const tobrak_test::ArchiveCase& c : tobrak_test::ArchiveCases()) {
    WriteFile("a.res", c.bytes);
    RunResult listing = Run({"-see", "a.res"});
    EXPECT_EQ(listing.exitCode, c.damaged ? 1 : 0) << c.what;
    // Sound entries are listed even when the run then fails, so the output is compared for damaged
    // archives too.
    EXPECT_EQ(listing.out, c.soundListing) << c.what;
    EXPECT_EQ(listing.err, c.damaged ? damaged : "") << c.what;
    EXPECT_EQ(ReadFile("a.res"), c.bytes) << c.what;
    for (const char* command : {"-add", "-pak"}) {
      // The add before this one may have changed the archive, so each command starts from fresh
      // bytes.
      WriteFile("a.res", c.bytes);
      RunResult add = Run({command, "a.res", "new", "data"});
      EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "data"})) << c.what;
      if (c.damaged) {
        EXPECT_EQ(add.exitCode, 1) << c.what << command;
        EXPECT_EQ(add.out, "") << c.what << command;
        EXPECT_EQ(add.err, damaged) << c.what << command;
        EXPECT_EQ(ReadFile("a.res"), c.bytes) << c.what << command;
        continue;
      }
      // Padding goes; every entry stays where it was and the new one follows the data.
      EXPECT_EQ(add.exitCode, 0) << c.what << command;
      Bytes added = ReadFile("a.res");
      ASSERT_GE(added.size(), c.dataEnd) << c.what;
      // The comparison starts at 12 because the offset and the count in the header change with an
      // add.
      EXPECT_EQ(Bytes(added.begin() + 12, added.begin() + c.dataEnd),
                Bytes(c.bytes.begin() + 12, c.bytes.begin() + c.dataEnd))
          << c.what << command;
      // The text is compared, not the pointer, because one side is a std::string.
      bool packed = command == std::string("-pak");
      RunResult after = Run({"-see", "a.res"});
      EXPECT_EQ(after.exitCode, 0) << c.what << command;
      EXPECT_EQ(after.out, c.soundListing + (packed ? "N:new POS:000000A2 LEN:0000000D F:01\n"
                                                    : "N:new POS:000000A2 LEN:00000003 F:00\n"))
          << c.what << command;
      // Four records: the three that were there and the new one. The three data bytes take 3
      // stored, or 13 packed with the 8 bytes of lengths in front.
      EXPECT_EQ(added.size(), c.dataEnd + (packed ? 13 : 3) + 4 * 32u) << c.what << command;
    }
  }
}

// The file to add must be an ordinary file: a directory, a device or a pipe is refused before the archive changes.
TEST_F(TobrakCommand, ADataFileThatIsNoOrdinaryFileCannotBeRead) {
  ASSERT_EQ(mkdir(PathOf("folder").c_str(), 0755), 0);
  // Nothing writes to this pipe, so a plain blocking open for reading would hang the run instead
  // of giving the message.
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0644), 0);
  WriteFile("data", {1, 2, 3});
  // Makes an archive with one entry first, so that a change by a refused add would show.
  ASSERT_EQ(Run({"-add", "a.res", "one", "data"}).exitCode, 0);
  Bytes before = ReadFile("a.res");
  for (const std::string& file : {std::string("folder"), std::string("pipe"), std::string("/dev/null")}) {
    for (const char* command : {"-add", "-pak"}) {
      RunResult result = Run({command, "a.res", "two", file});
      std::string shown = file == "/dev/null" ? "/DEV/NULL" : file == "pipe" ? "PIPE" : "FOLDER";
      EXPECT_EQ(result.exitCode, 1) << file << command;
      EXPECT_EQ(result.out, "Loading: " + shown + "\n") << file << command;
      EXPECT_EQ(result.err, "fatal error: Cannot read data file!\n") << file << command;
      EXPECT_EQ(ReadFile("a.res"), before) << file << command;
    }
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "data", "folder", "pipe"}));
}

// The archive is created before the data file is opened, and it stays behind as a valid empty one
// when that open fails.
TEST_F(TobrakCommand, ADataFileMissingLeavesANewArchiveEmpty) {
  RunResult result = Run({"-add", "new.res", "n", "missing"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "Creating resource: NEW.RES\nLoading: MISSING\n");
  EXPECT_EQ(ReadFile("new.res"), Header(12, 0));
}

TEST_F(TobrakCommand, AnExistingPathThatCannotBeOpenedIsNeverOverwritten) {
  // A directory can be neither opened as an archive nor replaced by a new file, so both attempts
  // have to fail and leave it in place.
  ASSERT_EQ(mkdir(PathOf("dir.res").c_str(), 0755), 0);
  RunResult result = Run({"-see", "dir.res"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "Creating resource: DIR.RES\n");
  EXPECT_EQ(result.err, "fatal error: Cannot create resource!\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"dir.res"});
}

TEST_F(TobrakCommand, FilesAreOpenedByTheNamesAsTyped) {
  // The two names differ only in case, and so do their sizes: a length of 4 in the listing shows
  // that the file as typed was read, while 1 would mean the upper-case one. This needs a file
  // system that tells cases apart.
  WriteFile("data.bin", {1, 2, 3, 4});
  WriteFile("DATA.BIN", {9});
  EXPECT_EQ(Run({"-add", "mixed.Res", "Entry", "data.bin"}).out, "Creating resource: MIXED.RES\nLoading: DATA.BIN\n");
  EXPECT_FALSE(Exists("MIXED.RES"));
  EXPECT_EQ(Run({"-see", "mixed.Res"}).out, "N:Entry POS:0000000C LEN:00000004 F:00\n");
}

TEST_F(TobrakCommand, AddingKeepsTheArchivesModeAndLeavesNoOtherFiles) {
  WriteFile("data", {1, 2, 3});
  ASSERT_EQ(Run({"-add", "a.res", "one", "data"}).exitCode, 0);
  // Sets a mode that a newly created file would hardly have by default, so an archive replaced by
  // a fresh file would be noticed.
  ASSERT_EQ(chmod(PathOf("a.res").c_str(), 0640), 0);
  ASSERT_EQ(symlink("a.res", PathOf("link.res").c_str()), 0);
  // Adds through the link: the new entry must reach a.res, and the link must still be a link.
  ASSERT_EQ(Run({"-pak", "link.res", "two", "data"}).exitCode, 0);
  struct stat status;
  ASSERT_EQ(lstat(PathOf("a.res").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // lstat looks at the link itself, where stat would follow it to the archive.
  ASSERT_EQ(lstat(PathOf("link.res").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(Run({"-see", "a.res"}).out, "N:one POS:0000000C LEN:00000003 F:00\nN:two POS:0000000F LEN:0000000D F:01\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "data", "link.res"}));
}

TEST_F(TobrakCommand, AnAddThatRunsOutOfSpaceLeavesTheArchiveAsItWas) {
  WriteFile("small", tobrak_test::Text(5000, 1));
  WriteFile("big", tobrak_test::RandomBytes(200000, 2));
  ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
  Bytes before = ReadFile("a.res");
  // A file size limit makes writes past 64 KiB fail, as on a full disk; with the signal that
  // comes with it left at its default the program is killed in the middle of the write.
  RunResult full = Run({"-add", "a.res", "big", "big"}, "ulimit -c 0; trap '' XFSZ; ulimit -f 64;");
  // With the signal ignored, which lasts across exec, the write returns an error and the program
  // can undo the add itself. The core limit of 0 keeps a dump out of the directory.
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "fatal error: Cannot write resource file!\n");
  EXPECT_EQ(ReadFile("a.res"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "big", "small"}));
  // Killed in the middle of the write, the run leaves its journal; the next run, a listing too, undoes the add.
  RunResult killed = Run({"-pak", "a.res", "big", "big"}, "ulimit -c 0; ulimit -f 64;");
  // Here the signal ends the program, which shows as -1, and nothing is undone yet: the journal
  // a.tbj stays beside the archive.
  EXPECT_EQ(killed.exitCode, -1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "a.tbj", "big", "small"}));
  RunResult listing = Run({"-see", "a.res"});
  EXPECT_EQ(listing.exitCode, 0);
  // 5000 bytes are 0x1388. The entry "big" is absent, so the undoing comes before the listing.
  EXPECT_EQ(listing.out, "N:small POS:0000000C LEN:00001388 F:00\n");
  EXPECT_EQ(ReadFile("a.res"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "big", "small"}));
}

TEST_F(TobrakCommand, LargeFilesAreStoredAndPackedInPiecesOnAnyNumberOfThreads) {
  // Megabytes of text with a stretch of zeros: many pieces, seams inside matches and inside the zeros.
  Bytes data = tobrak_test::Text(3 << 20, 8);
  data.insert(data.begin() + 1000000, 300000, 0);
  WriteFile("data", data);
  // Leaves room for a stream longer than its input: 8 bytes of header, the data, an eighth more
  // and 11 bytes.
  Bytes block(8 + data.size() + data.size() / 8 + 11);
  // The packer runs before resize does, so it writes into the full buffer, which is then cut to
  // the header and the stream length it returned.
  block.resize(8 + tobrak_test::ReferencePackBlock(uint32_t(data.size()), data.data(), block.data()));
  // The bytes must equal the plain packer's for one thread, a few, and 64, so the split into
  // pieces may not show in the archive.
  for (const char* threads : {"1", "3", "64"}) {
    std::string prefix = std::string("TOBRAK_THREADS=") + threads + " ";
    ASSERT_EQ(Run({"-add", "a.res", "stored", "data"}, prefix).exitCode, 0) << threads;
    ASSERT_EQ(Run({"-pak", "a.res", "packed", "data"}, prefix).exitCode, 0) << threads;
    Bytes archive = ReadFile("a.res");
    // The last 64 bytes are the two directory records.
    ASSERT_EQ(archive.size(), 12 + data.size() + block.size() + 64) << threads;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), archive.begin() + 12)) << threads;
    EXPECT_TRUE(std::equal(block.begin(), block.end(), archive.begin() + 12 + long(data.size()))) << threads;
    // The next thread count has to start without an archive, or the sizes above would not fit.
    ASSERT_EQ(std::remove(PathOf("a.res").c_str()), 0);
  }
  // A write that fails half-way through the packed stream leaves the archive as it was.
  WriteFile("a.res", Header(12, 0));
  // The limit is sixteen times the one used above, so a good part of the stream is written before
  // the error comes.
  RunResult full = Run({"-pak", "a.res", "packed", "data"}, "ulimit -c 0; trap '' XFSZ; ulimit -f 1024;");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "fatal error: Cannot write resource file!\n");
  EXPECT_EQ(ReadFile("a.res"), Header(12, 0));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "data"}));
}

TEST_F(TobrakCommand, ManyAdditionsKeepTheLayoutInvariant) {
  uint64_t stored = 0;
  for (int i = 0; i < 12; ++i) {
    // The sizes run from 0 over 37 and 148 to 4477, so the empty file is covered, here as a stored
    // entry; odd rounds pack.
    Bytes data = tobrak_test::Text(size_t(37 * i * i), uint32_t(i));
    WriteFile("data", data);
    bool pack = i % 2 == 1;
    ASSERT_EQ(Run({pack ? "-pak" : "-add", "a.res", "entry" + std::to_string(i), "data"}).exitCode, 0);
    Bytes archive = ReadFile("a.res");
    uint32_t directoryOffset = uint32_t(archive[4] | archive[5] << 8 | archive[6] << 16 | archive[7] << 24);
    // The new record is the last one, behind the i records of the earlier rounds.
    const uint8_t* last = &archive[directoryOffset + 32 * size_t(i)];
    uint32_t length = uint32_t(last[28] | last[29] << 8 | last[30] << 16 | last[31] << 24);
    stored += length;
    // Data and records lie without gaps: after the first, empty entry the file has 12 + 0 + 32 =
    // 44 bytes and the directory starts at 12. The stored length is read back from the record, so
    // the check holds for packed entries without knowing their size beforehand.
    EXPECT_EQ(archive.size(), 12 + stored + 32 * uint64_t(i + 1));
    EXPECT_EQ(directoryOffset, 12 + stored);
  }
}

}  // namespace
