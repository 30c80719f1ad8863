// Adds in place as users meet them: runs killed at any moment, a disk that fills up, journals that are not
// the archive's, and archives or folders the user may not write.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "tobrak/archive_reader.h"
#include "tests/tobrak/test_data.h"
#include "tests/tobrak/tool_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tobrak_test::RunResult;

const std::string kCannotWrite = "fatal error: Cannot write resource file!\n";

class TobrakJournal : public tobrak_test::ToolTest {
protected:
  // An archive with one entry, and a journal left by an add killed by a file size limit in the middle of
  // its write: a journal written as tobrak writes it, beside an archive that is half changed.
  void KillAnAdd() {
    WriteFile("small", tobrak_test::Text(5000, 1));
    WriteFile("big", tobrak_test::RandomBytes(200000, 2));
    ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
    before_ = ReadFile("a.res");
    ASSERT_EQ(Run({"-add", "a.res", "big", "big"}, "ulimit -c 0; ulimit -f 64;").exitCode, -1);
    ASSERT_TRUE(Exists("a.tbj"));
    ASSERT_NE(ReadFile("a.res"), before_);
  }

  Bytes before_;
};

// Killed at any moment, a run leaves the archive as it was or with the whole new entry: the next run, a
// listing too, finishes the work and leaves no file behind.
TEST_F(TobrakJournal, KilledRunsLeaveTheOldArchiveOrTheWholeNewEntry) {
  WriteFile("stored", tobrak_test::RandomBytes(24 << 20, 3));
  WriteFile("packed", tobrak_test::Text(6 << 20, 4));
  WriteFile("small", tobrak_test::Text(5000, 1));
  ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
  const std::string old = "N:small POS:0000000C LEN:00001388 F:00\n";
  for (const char* command : {"-add", "-pak"}) {
    std::string file = command == std::string("-add") ? "stored" : "packed";
    Bytes before = ReadFile("a.res");
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({command, "a.res", "new", file}).exitCode, 0);
    double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string added = Run({"-see", "a.res"}).out;
    ASSERT_NE(added, old);
    int midway = 0;
    // Delays over the whole run, and more of them until two runs were stopped during their add.
    for (int k = 0; k < 16 || (midway < 2 && k < 60); ++k) {
      WriteFile("a.res", before);
      double delay = whole * (k % 16) / 14;
      // The shell's own process becomes tobrak: the killer started before it kills tobrak.
      Run({command, "a.res", "new", file}, "ulimit -c 0; (sleep " + std::to_string(delay) + "; kill -9 $$) &");
      midway += Exists("a.tbj");
      RunResult listing = Run({"-see", "a.res"});
      EXPECT_EQ(listing.exitCode, 0) << command << " killed after " << delay << " s";
      EXPECT_TRUE(listing.out == old || listing.out == added) << command << " killed after " << delay << " s";
      if (listing.out == old) {
        EXPECT_EQ(ReadFile("a.res"), before);
      }
      EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "packed", "small", "stored"}));
    }
    EXPECT_GT(midway, 0) << command << ": no run was killed during its add";
    WriteFile("a.res", before);
  }
}

// A file size limit makes the writes past it fail, as a full disk does: swept over every 512-byte block of
// the add, it fails each of its writes in turn (the journal's, the block's, the directory's). With the signal
// ignored the run reports the failure; with it, the run is killed at that write. Either way the next run
// finds the old archive or the whole new entry.
TEST_F(TobrakJournal, AWriteThatFailsAnywhereLeavesTheOldArchiveOrTheWholeNewEntry) {
  // Twenty entries: the journal (their directory and a little more) is longer than one block.
  WriteFile("small", tobrak_test::Text(250, 1));
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
  const Bytes before = ReadFile("a.res");
  ASSERT_EQ(before.size(), 5012u + 640);
  // The new directory starts 16 bytes before the end of block 20: limits of 20 and 21 blocks cut it.
  WriteFile("data", tobrak_test::RandomBytes(20 * 512 - 16 - 5012, 9));
  ASSERT_EQ(Run({"-add", "a.res", "new", "data"}).exitCode, 0);
  const Bytes after = ReadFile("a.res");
  ASSERT_EQ(after.size(), 20 * 512u - 16 + 21 * 32);
  for (bool ignored : {true, false}) {
    int old = 0;
    int whole = 0;
    for (int blocks = 1; blocks <= 23; ++blocks) {
      std::string where = std::to_string(blocks) + " blocks" + (ignored ? ", signal ignored" : "");
      WriteFile("a.res", before);
      std::string limit =
          "ulimit -c 0; " + std::string(ignored ? "trap '' XFSZ; " : "") + "ulimit -f " + std::to_string(blocks) + ";";
      RunResult add = Run({"-add", "a.res", "new", "data"}, limit);
      if (add.exitCode != 0) {
        EXPECT_EQ(add.exitCode, ignored ? 1 : -1) << where;
        EXPECT_EQ(add.err, ignored ? kCannotWrite : "") << where;
      }
      RunResult listing = Run({"-see", "a.res"});
      EXPECT_EQ(listing.exitCode, 0) << where;
      Bytes now = ReadFile("a.res");
      EXPECT_TRUE(now == after || (now == before && add.exitCode != 0)) << where;
      old += now == before;
      whole += now == after;
      EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "data", "small"})) << where;
    }
    EXPECT_EQ(old, 21);
    EXPECT_EQ(whole, 2);
  }
}

TEST_F(TobrakJournal, AJournalLeftByAKilledRunIsUndoneByEveryCommand) {
  for (const char* command : {"-see", "-add", "-pak"}) {
    KillAnAdd();
    RunResult next = Run({command, "a.res", "again", "small"});
    EXPECT_EQ(next.exitCode, 0) << command;
    EXPECT_EQ(next.err, "") << command;
    EXPECT_FALSE(Exists("a.tbj")) << command;
    Bytes after = ReadFile("a.res");
    if (command == std::string("-see")) {
      EXPECT_EQ(after, before_);
    } else {
      // The add after the undone one starts where the old directory was.
      EXPECT_EQ(Run({"-see", "a.res"}).out.substr(0, 39), "N:small POS:0000000C LEN:00001388 F:00\n");
      EXPECT_NE(Run({"-see", "a.res"}).out.find("N:again POS:00001394 "), std::string::npos) << command;
    }
    ASSERT_EQ(std::remove(PathOf("a.res").c_str()), 0);
  }
}

// A file in the journal's place that is not a journal, or a journal cut short in front of a half-changed
// archive, is never applied nor removed; an add then fails before it changes anything.
TEST_F(TobrakJournal, AJournalThatIsNotTheArchivesIsLeftAlone) {
  KillAnAdd();
  Bytes midway = ReadFile("a.res");
  Bytes journal = ReadFile("a.tbj");
  Run({"-see", "a.res"});
  ASSERT_EQ(ReadFile("a.res"), before_);
  struct Case {
    std::string what;
    Bytes archive;
    Bytes journal;
    std::string listing;
    std::string listingErr;
  };
  const std::string sound = "N:small POS:0000000C LEN:00001388 F:00\n";
  std::vector<Case> cases = {
      {"a text file in its place", before_, {'n', 'o', 't', 'e', 's', '\n'}, sound, ""},
      {"cut short, archive half changed", midway, Bytes(journal.begin(), journal.end() - 5), "",
       "fatal error: Damaged resource file!\n"},
  };
  for (const Case& c : cases) {
    WriteFile("a.res", c.archive);
    WriteFile("a.tbj", c.journal);
    RunResult listing = Run({"-see", "a.res"});
    EXPECT_EQ(listing.out, c.listing) << c.what;
    EXPECT_EQ(listing.err, c.listingErr) << c.what;
    RunResult add = Run({"-add", "a.res", "new", "small"});
    EXPECT_EQ(add.exitCode, 1) << c.what;
    EXPECT_EQ(add.err, c.listingErr.empty() ? kCannotWrite : c.listingErr) << c.what;
    EXPECT_EQ(ReadFile("a.res"), c.archive) << c.what;
    EXPECT_EQ(ReadFile("a.tbj"), c.journal) << c.what;
  }
  // Cut short in front of the untouched archive, it is what a run stopped while writing it leaves, unless a
  // run still holds it (one on another archive whose journal has the same name, a.dat): removed once free.
  WriteFile("a.res", before_);
  WriteFile("a.tbj", Bytes(journal.begin(), journal.begin() + 3));
  EXPECT_EQ(Run({"-see", "a.res"}, "", "flock a.tbj").out, sound);
  EXPECT_TRUE(Exists("a.tbj"));
  EXPECT_EQ(Run({"-see", "a.res"}).out, sound);
  EXPECT_FALSE(Exists("a.tbj"));
  EXPECT_EQ(ReadFile("a.res"), before_);
}

// An add needs free space for the new entry and its journal only, not for a copy of the archive; when even
// that is missing it fails with the archive as it was. A small file system of its own, in a mount
// namespace, is the full disk.
TEST_F(TobrakJournal, AnAddNeedsSpaceForTheNewEntryOnly) {
  WriteFile("big", tobrak_test::RandomBytes(1100000, 5));
  WriteFile("small", tobrak_test::RandomBytes(100000, 6));
  WriteFile("large", tobrak_test::RandomBytes(600000, 7));
  ASSERT_EQ(Run({"-add", "a.res", "big", "big"}).exitCode, 0);
  const Bytes before = ReadFile("a.res");
  std::ofstream script(PathOf("full.sh"));
  script << "mkdir disk && mount -t tmpfs -o size=1536k tmpfs disk && cp a.res disk/ || exit 99\n"
            "cd disk && \"$@\"; status=$?\n"
            "cp a.res ../after.res; ls -A > ../files; exit $status\n";
  script.close();
  const std::string launcher = "unshare --user --map-root-user --mount sh ./full.sh";
  RunResult fits = Run({"-add", "a.res", "small", "../small"}, "", launcher);
  if (fits.exitCode == 99 || fits.err.find("unshare") != std::string::npos)
    GTEST_SKIP() << "no mount namespace for a small file system: " << fits.err;
  EXPECT_EQ(fits.exitCode, 0) << fits.err;
  EXPECT_EQ(fits.out, "Loading: ../SMALL\n");
  Bytes after = ReadFile("after.res");
  EXPECT_EQ(after.size(), before.size() + 100000 + 32);
  std::remove(PathOf("disk").c_str());
  RunResult full = Run({"-pak", "a.res", "large", "../large"}, "", launcher);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, kCannotWrite);
  EXPECT_EQ(ReadFile("after.res"), before);
  EXPECT_EQ(ReadFile("files"), Bytes({'a', '.', 'r', 'e', 's', '\n'}));
}

// As a user who may not write the archive or its folder, tobrak lists the archive, refuses an add and changes
// nothing. As root the files are root's and tobrak runs as nobody; otherwise their modes forbid the writes.
TEST_F(TobrakJournal, AUserWhoMayNotWriteTheArchiveOrItsFolderChangesNothing) {
  bool root = geteuid() == 0;
  const std::string launcher = root ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
  WriteFile("small", tobrak_test::Text(5000, 1));
  ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
  const Bytes before = ReadFile("a.res");
  const std::vector<std::string> files = {"a.res", "small"};
  const std::string listing = "N:small POS:0000000C LEN:00001388 F:00\n";
  // The archive is read-only: it is listed as it is, but it can be neither opened for update nor created.
  ASSERT_EQ(chmod(PathOf("a.res").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.c_str(), root ? 0755 : 0555), 0);
  struct Case {
    const char* command;
    int exitCode;
    std::string out;
    std::string err;
  };
  const std::vector<Case> readOnly = {
      {"-see", 0, listing, ""},
      {"-add", 1, "Creating resource: A.RES\n", "fatal error: Cannot create resource!\n"},
      {"-pak", 1, "Creating resource: A.RES\n", "fatal error: Cannot create resource!\n"},
  };
  for (const Case& c : readOnly) {
    RunResult result = Run({c.command, "a.res", "new", "small"}, "", launcher);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.command;
    EXPECT_EQ(result.out, c.out) << c.command;
    EXPECT_EQ(result.err, c.err) << c.command;
    EXPECT_EQ(ReadFile("a.res"), before) << c.command;
    EXPECT_EQ(Files(), files) << c.command;
  }
  // The archive may be written, its folder not: it lists, but an add cannot write its journal.
  ASSERT_EQ(chmod(PathOf("a.res").c_str(), 0666), 0);
  RunResult listed = Run({"-see", "a.res"}, "", launcher);
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.out, listing);
  for (const char* command : {"-add", "-pak"}) {
    RunResult add = Run({command, "a.res", "new", "small"}, "", launcher);
    EXPECT_EQ(add.exitCode, 1) << command;
    EXPECT_EQ(add.out, "Loading: SMALL\n") << command;
    EXPECT_EQ(add.err, kCannotWrite) << command;
    EXPECT_EQ(ReadFile("a.res"), before) << command;
    EXPECT_EQ(Files(), files) << command;
  }
  // A journal left by a killed add of the archive's owner. A read-only archive cannot be put back, so the
  // listing fails rather than show it half-written; a writable one in a folder the user may not write is put
  // back, but the journal cannot be removed. Both say so; the owner's next run removes the journal.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  WriteFile("big", tobrak_test::RandomBytes(200000, 2));
  ASSERT_EQ(Run({"-add", "a.res", "big", "big"}, "ulimit -c 0; ulimit -f 64;").exitCode, -1);
  ASSERT_TRUE(Exists("a.tbj"));
  const Bytes cut = ReadFile("a.res");
  struct Stuck {
    mode_t archiveMode;
    mode_t folderMode;
    const Bytes& after;
  };
  for (const Stuck& c : {Stuck{0444, 0755, cut}, Stuck{0666, mode_t(root ? 0755 : 0555), before}}) {
    ASSERT_EQ(chmod(PathOf("a.res").c_str(), c.archiveMode), 0);
    ASSERT_EQ(chmod(dir_.c_str(), c.folderMode), 0);
    RunResult stuck = Run({"-see", "a.res"}, "", launcher);
    EXPECT_EQ(stuck.exitCode, 1) << c.archiveMode;
    EXPECT_EQ(stuck.out, "") << c.archiveMode;
    EXPECT_EQ(stuck.err, kCannotWrite) << c.archiveMode;
    EXPECT_EQ(ReadFile("a.res"), c.after) << c.archiveMode;
    EXPECT_TRUE(Exists("a.tbj")) << c.archiveMode;
  }
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(Run({"-see", "a.res"}).out, listing);
  EXPECT_EQ(ReadFile("a.res"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.res", "big", "small"}));
}

// Earlier versions added through a copy beside the archive (ARCHIVE.XXXXXX) and left it behind when they were
// stopped; a run removes such a copy when it is plainly one, and nothing else.
TEST_F(TobrakJournal, CopiesThatEarlierVersionsLeftBehindAreRemoved) {
  WriteFile("small", tobrak_test::Text(250, 1));
  ASSERT_EQ(Run({"-add", "a.res", "small", "small"}).exitCode, 0);
  Bytes copy = ReadFile("a.res");
  copy.resize(copy.size() / 2);
  struct Case {
    std::string name;
    Bytes bytes;
    bool old;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"a.res.Ab12Cd", copy, true, true},
      {"a.res.Em0000", {}, true, true},
      {"a.res.Zz99zz", copy, false, false},  // changed within the hour: a run may still write it
      {"a.res.Qw12Er", {'t', 'e', 'x', 't'}, true, false},
      {"a.res.Ab12C", copy, true, false},
      {"a.res.Ab-2Cd", copy, true, false},
      {"b.res.Ab12Cd", copy, true, false},
  };
  for (const Case& c : cases) {
    WriteFile(c.name, c.bytes);
    struct timeval times[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    ASSERT_EQ(c.old ? utimes(PathOf(c.name).c_str(), times) : 0, 0);
  }
  ASSERT_EQ(symlink("a.res", PathOf("link.res").c_str()), 0);
  EXPECT_EQ(Run({"-see", "link.res"}).exitCode, 0);
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
}

// An archive added to itself, under its name or through a hard link, is stored as it was before the add,
// although the add writes over its directory while it reads it.
TEST_F(TobrakJournal, AnArchiveAddedToItselfIsStoredAsItWas) {
  WriteFile("big", tobrak_test::RandomBytes(3 << 20, 8));
  ASSERT_EQ(Run({"-add", "a.res", "big", "big"}).exitCode, 0);
  ASSERT_EQ(link(PathOf("a.res").c_str(), PathOf("link.res").c_str()), 0);
  std::vector<Bytes> versions;
  for (const char* command : {"-add", "-pak"}) {
    versions.push_back(ReadFile("a.res"));
    RunResult add = Run({command, "a.res", "self", command == std::string("-add") ? "a.res" : "link.res"});
    EXPECT_EQ(add.exitCode, 0) << command << add.err;
  }
  tobrak::ArchiveReader reader;
  ASSERT_EQ(reader.Open(PathOf("a.res")), tobrak::ArchiveStatus::kOk);
  ASSERT_EQ(reader.Entries().size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    Bytes data;
    ASSERT_EQ(reader.ReadResource(i + 1, &data), tobrak::ArchiveStatus::kOk);
    EXPECT_TRUE(data == versions[i]) << i;
  }
}

}  // namespace
