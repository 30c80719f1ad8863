// The add in place with its journal, on a disk in memory: stopped, cut off from power or out of space at
// every step, and with journals that are cut short, damaged or not the archive's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tobrak/archive_add.h"
#include "tobrak/archive_journal.h"
#include "tobrak/archive_layout.h"
#include "tobrak/check_sum.h"
#include "tests/tobrak/damaged_archives.h"
#include "tests/tobrak/fake_disk.h"
#include "tests/tobrak/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tobrak::ArchiveStatus;
using tobrak_test::FakeDisk;

const std::string kArchive = "/x/a.res";
const std::string kJournal = "/x/a.tbj";

std::string JournalPathOf(const std::string& archive) {
  std::string path(archive.size() + 5, '\0');
  EXPECT_TRUE(tobrak::JournalPath(archive.c_str(), &path[0], path.size()));
  return path.substr(0, path.find('\0'));
}

// A run's work buffer, as TOBRAK.EXE's.
struct Work {
  Bytes bytes = Bytes(4096);
  tobrak::WorkBuffer Buffer() { return tobrak::WorkBuffer{bytes.data(), bytes.size()}; }
};

// One run of an add, as tobrak makes it: the journal of an earlier run first, then the archive read and the
// data appended in pieces of 1000 bytes.
ArchiveStatus AddTo(FakeDisk& disk, const std::string& path, const Bytes& data) {
  std::unique_ptr<tobrak::ArchiveFile> file = disk.OpenForUpdate(path);
  std::string journalPath = JournalPathOf(path);
  tobrak::ArchivePaths paths{path.c_str(), journalPath.c_str()};
  Work work;
  ArchiveStatus status = tobrak::RecoverArchive(disk, paths, *file, work.Buffer());
  tobrak::ArchiveLayout layout;
  if (status == ArchiveStatus::kOk) status = tobrak::ReadArchive(*file, &layout);
  if (status != ArchiveStatus::kOk) return status;
  tobrak::ArchiveAdd add(disk, paths, *file, layout, work.Buffer());
  status = add.Begin(data.size());
  for (size_t at = 0; status == ArchiveStatus::kOk && at < data.size(); at += 1000)
    if (!add.Writer().Append(data.data() + at, data.size() - at < 1000 ? data.size() - at : 1000))
      status = ArchiveStatus::kWriteFailed;
  return status == ArchiveStatus::kOk ? add.Complete(tobrak::kFlagStored, "new") : status;
}

// The next run: it finds the journal, if any, before anything else.
ArchiveStatus Recover(FakeDisk& disk, const std::string& path) {
  std::unique_ptr<tobrak::ArchiveFile> file = disk.OpenForUpdate(path);
  std::string journalPath = JournalPathOf(path);
  Work work;
  return tobrak::RecoverArchive(disk, tobrak::ArchivePaths{path.c_str(), journalPath.c_str()}, *file, work.Buffer());
}

struct Archives {
  std::string what;
  Bytes before;
};

std::vector<Archives> Cases() {
  std::vector<tobrak_test::ArchiveCase> cases = tobrak_test::ArchiveCases();
  return {{"empty", {'R', 'E', 'S', '0', 12, 0, 0, 0, 0, 0, 0, 0}},
          {cases[0].what, cases[0].bytes},
          {cases[1].what, cases[1].bytes}};
}

TEST(ArchiveAdd, AtEveryStepTheArchiveIsTheOldOneOrHasTheWholeNewEntry) {
  for (const Archives& c : Cases()) {
    for (size_t size : {size_t(0), size_t(3500)}) {
      Bytes data = tobrak_test::Text(size, 5);
      FakeDisk clean;
      clean.Put(kArchive, c.before);
      ASSERT_EQ(AddTo(clean, kArchive, data), ArchiveStatus::kOk) << c.what;
      const Bytes added = clean.Get(kArchive);
      const int steps = clean.Steps();
      ASSERT_EQ(clean.Names(), std::vector<std::string>{kArchive});
      // The new archive keeps the old data area and adds the entry at the old directory offset.
      {
        std::unique_ptr<tobrak::ArchiveFile> file = clean.OpenForUpdate(kArchive);
        tobrak::ArchiveLayout layout;
        ASSERT_EQ(tobrak::ReadArchive(*file, &layout), ArchiveStatus::kOk);
        ASSERT_FALSE(layout.damaged);
        const tobrak::DirectoryEntry& entry = layout.entries.back();
        EXPECT_EQ(std::string(entry.name), "new");
        EXPECT_EQ(Bytes(added.begin() + entry.position, added.begin() + entry.position + entry.length), data);
        EXPECT_EQ(Bytes(added.begin() + 12, added.begin() + entry.position),
                  Bytes(c.before.begin() + 12, c.before.begin() + entry.position));
        EXPECT_EQ(added.size(), entry.position + entry.length + 32 * layout.entries.size());
      }
      for (FakeDisk::Fault fault :
           {FakeDisk::Fault::kStop, FakeDisk::Fault::kPowerLoss, FakeDisk::Fault::kReordered, FakeDisk::Fault::kFull}) {
        int old = 0;
        int whole = 0;
        for (int step = 1; step <= steps; ++step) {
          std::string where = c.what + ", " + std::to_string(size) + " bytes, fault " + std::to_string(int(fault)) +
                              " at step " + std::to_string(step);
          FakeDisk disk;
          disk.Put(kArchive, c.before);
          disk.Inject(fault, step);
          ArchiveStatus status = AddTo(disk, kArchive, data);
          if (fault == FakeDisk::Fault::kFull) {
            // Out of space, the run itself puts the archive back and reports it.
            EXPECT_EQ(disk.Get(kArchive), status == ArchiveStatus::kOk ? added : c.before) << where;
            EXPECT_EQ(disk.Names(), std::vector<std::string>{kArchive}) << where;
          }
          disk.Restart();
          ASSERT_EQ(Recover(disk, kArchive), ArchiveStatus::kOk) << where;
          Bytes after = disk.Get(kArchive);
          // A run that reports success has added the entry, even where only its journal's removal was lost.
          EXPECT_TRUE(after == added || (after == c.before && status != ArchiveStatus::kOk)) << where;
          old += after == c.before;
          whole += after == added;
          EXPECT_EQ(disk.Names(), std::vector<std::string>{kArchive}) << where;
          // And the archive takes the add again.
          ASSERT_EQ(AddTo(disk, kArchive, data), ArchiveStatus::kOk) << where;
        }
        EXPECT_GT(old, 0) << c.what;
        if (fault != FakeDisk::Fault::kFull) {
          EXPECT_GT(whole, 0) << c.what;
        }
      }
    }
  }
}

// A journal that is cut short, damaged, of another archive, or of an archive that has since been replaced, is
// never applied: the archive stays as it is, and the journal too unless it plainly undoes nothing.
TEST(ArchiveAdd, AJournalThatIsNotWholeOrNotTheArchivesChangesNothing) {
  const Bytes before = tobrak_test::ArchiveCases()[0].bytes;
  const Bytes data = tobrak_test::Text(3500, 5);
  // Stopped after the first piece of the block: the old directory is partly overwritten.
  FakeDisk stopped;
  stopped.Put(kArchive, before);
  stopped.Inject(FakeDisk::Fault::kStop, 6);
  ASSERT_NE(AddTo(stopped, kArchive, data), ArchiveStatus::kOk);
  const Bytes midway = stopped.Get(kArchive);
  const Bytes journal = stopped.Get(kJournal);
  ASSERT_FALSE(journal.empty());
  ASSERT_NE(midway, before);
  {
    FakeDisk disk;
    disk.Put(kArchive, midway);
    std::unique_ptr<tobrak::ArchiveFile> file = disk.OpenForUpdate(kArchive);
    tobrak::ArchiveLayout layout;
    ASSERT_EQ(tobrak::ReadArchive(*file, &layout), ArchiveStatus::kOk);
    ASSERT_TRUE(layout.damaged) << "midway the archive no longer describes itself";
  }
  struct JournalCase {
    std::string what;
    std::string archive;  // the archive run on
    Bytes archiveBytes;
    Bytes journalBytes;
    bool removed;  // the journal goes: a journal cut short before a sound archive was touched
  };
  std::vector<JournalCase> cases;
  for (size_t length = 0; length < journal.size(); length += length < 40 ? 1 : 97) {
    Bytes cut(journal.begin(), journal.begin() + long(length));
    cases.push_back({"cut to " + std::to_string(length) + ", archive midway", kArchive, midway, cut, false});
    cases.push_back({"cut to " + std::to_string(length) + ", archive untouched", kArchive, before, cut, true});
  }
  for (size_t at = 0; at < journal.size(); at += 13) {
    Bytes flipped = journal;
    flipped[at] ^= 0x40;
    cases.push_back({"byte " + std::to_string(at) + " changed", kArchive, midway, flipped, false});
  }
  cases.push_back({"another archive's", "/x/a.dat", midway, journal, false});
  cases.push_back(
      {"another archive's, cut short", "/x/a.dat", before, Bytes(journal.begin(), journal.end() - 5), false});
  cases.push_back({"cut short before the name", "/x/a.dat", before, Bytes(journal.begin(), journal.begin() + 8), true});
  Bytes replaced = tobrak_test::ArchiveCases()[2].bytes;
  replaced[20] ^= 1;  // the same layout with other data
  cases.push_back({"the archive replaced by another", kArchive, replaced, journal, false});
  cases.push_back({"the archive replaced by an empty one", kArchive, Cases()[0].before, journal, false});
  cases.push_back({"no journal at all", kArchive, midway, {'h', 'e', 'l', 'l', 'o', '\n'}, false});
  for (const JournalCase& c : cases) {
    FakeDisk disk;
    disk.Put(c.archive, c.archiveBytes);
    disk.Put(kJournal, c.journalBytes);
    EXPECT_EQ(Recover(disk, c.archive), ArchiveStatus::kOk) << c.what;
    EXPECT_EQ(disk.Get(c.archive), c.archiveBytes) << c.what;
    EXPECT_EQ(disk.Has(kJournal), !c.removed) << c.what;
    if (!c.removed) {
      EXPECT_EQ(disk.Get(kJournal), c.journalBytes) << c.what;
      // An add cannot write its own journal while another file has its name: it fails before the archive
      // changes.
      Bytes archiveBytes = disk.Get(c.archive);
      if (c.archive == kArchive && archiveBytes == before) {
        EXPECT_EQ(AddTo(disk, c.archive, data), ArchiveStatus::kWriteFailed) << c.what;
        EXPECT_EQ(disk.Get(c.archive), archiveBytes) << c.what;
      }
    }
  }
  // The whole journal puts its own archive back, named by any path that ends in its name.
  FakeDisk disk;
  disk.Put(kArchive, midway);
  disk.Put(kJournal, journal);
  EXPECT_EQ(Recover(disk, kArchive), ArchiveStatus::kOk);
  EXPECT_EQ(disk.Get(kArchive), before);
  EXPECT_FALSE(disk.Has(kJournal));
}

// An archive of 4 GiB and 32 bytes as its journal sees it: zeros, then from its directory on 48 bytes of ABh
// (one record and 16 bytes of padding).
class HugeArchive : public tobrak::ArchiveFile {
public:
  static constexpr uint64_t kLength = 0x100000020ull;
  static constexpr uint32_t kDirectory = 0xFFFFFFF0u;
  long long ReadAt(uint64_t offset, void* buffer, size_t size) override {
    size_t got = offset >= kLength ? 0 : size < kLength - offset ? size : size_t(kLength - offset);
    for (size_t i = 0; i < got; ++i) static_cast<uint8_t*>(buffer)[i] = offset + i >= kDirectory ? 0xAB : 0;
    return (long long)got;
  }
  bool WriteAt(uint64_t, const void*, size_t) override { return false; }
  bool GetSize(uint64_t* size) override {
    *size = kLength;
    return true;
  }
  bool SetSize(uint64_t) override { return false; }
  bool Flush() override { return true; }
};

// The journal's bytes as docs/tobrak.md gives them, so that every build of tobrak reads every other's; written
// through buffers that hold it whole or in pieces of a few bytes.
TEST(ArchiveAdd, TheJournalIsLaidOutAsDocumented) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(tobrak::Crc32(digits, sizeof digits), 0xCBF43926u);  // the CRC-32 of zip
  HugeArchive archive;
  tobrak::ArchiveSummary summary;
  summary.header = {tobrak::kArchiveMagic, HugeArchive::kDirectory, 1};
  summary.fileSize = HugeArchive::kLength;
  const Bytes sample(tobrak::kJournalSample, 0);
  const uint32_t sampleCheck = tobrak::Crc32(sample.data(), sample.size());
  Bytes expected = {'R', 'E', 'S', 'J', 8, 0,   'G', 'A', 'M', 'E',  '.',  'R',  'E',  'S', 0x20, 0, 0,
                    0,   1,   0,   0,   0, 'R', 'E', 'S', '0', 0xF0, 0xFF, 0xFF, 0xFF, 1,   0,    0, 0};
  for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(sampleCheck >> (8 * i)));
  expected.insert(expected.end(), 48, 0xAB);
  uint32_t check = tobrak::Crc32(expected.data(), expected.size());
  for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(check >> (8 * i)));
  for (size_t bufferSize : {size_t(42), size_t(45), size_t(90), size_t(4096)}) {
    SCOPED_TRACE("a buffer of " + std::to_string(bufferSize) + " bytes");
    Bytes buffer(bufferSize);
    tobrak::WorkBuffer work{buffer.data(), buffer.size()};
    FakeDisk disk;
    tobrak::Journal written;
    ASSERT_EQ(tobrak::WriteJournal(archive, summary, "GAME.RES", *disk.Create("/j"), work, &written),
              ArchiveStatus::kOk);
    disk.Close(nullptr);
    EXPECT_EQ(disk.Get("/j"), expected);
    struct NameCase {
      const char* name;
      bool ignoreCase;
      bool ours;
    };
    for (const NameCase& c : {NameCase{"GAME.RES", false, true}, NameCase{"game.res", true, true},
                              NameCase{"game.res", false, false}, NameCase{"GAME.RE", false, false}}) {
      bool missing = false;
      tobrak::Journal decoded;
      tobrak::JournalKind kind = tobrak::JournalKind::kForeign;
      ASSERT_EQ(tobrak::ReadJournal(*disk.OpenToRead("/j", &missing), c.name, c.ignoreCase, work, &decoded, &kind),
                ArchiveStatus::kOk);
      disk.Close(nullptr);
      ASSERT_EQ(kind, tobrak::JournalKind::kWhole) << c.name;
      EXPECT_EQ(decoded.ours, c.ours) << c.name;
      EXPECT_EQ(decoded.oldLength, HugeArchive::kLength);
      EXPECT_EQ(decoded.oldHeader.directoryOffset, HugeArchive::kDirectory);
      EXPECT_EQ(decoded.oldHeader.entryCount, 1u);
      EXPECT_EQ(decoded.sampleCheck, sampleCheck);
      EXPECT_EQ(decoded.tailOffset, written.tailOffset);
      EXPECT_EQ(Bytes(expected.begin() + long(decoded.tailOffset), expected.end() - 4), Bytes(48, 0xAB));
    }
  }
  struct KindCase {
    Bytes bytes;
    tobrak::JournalKind kind;
  };
  for (const KindCase& c : {KindCase{{}, tobrak::JournalKind::kTorn}, KindCase{{'R', 'E'}, tobrak::JournalKind::kTorn},
                            KindCase{{'R', 'E', 'S', '0'}, tobrak::JournalKind::kForeign}}) {
    FakeDisk disk;
    disk.Put("/j", c.bytes);
    bool missing = false;
    Bytes buffer(64);
    tobrak::Journal decoded;
    tobrak::JournalKind kind = tobrak::JournalKind::kWhole;
    ASSERT_EQ(tobrak::ReadJournal(*disk.OpenToRead("/j", &missing), "GAME.RES", false,
                                  tobrak::WorkBuffer{buffer.data(), buffer.size()}, &decoded, &kind),
              ArchiveStatus::kOk);
    EXPECT_EQ(kind, c.kind) << c.bytes.size() << " bytes";
  }
}

TEST(ArchiveAdd, TheJournalLiesBesideTheArchiveUnderAnEightThreeName) {
  EXPECT_EQ(JournalPathOf("GAME.RES"), "GAME.tbj");
  EXPECT_EQ(JournalPathOf("dir.v2/archive"), "dir.v2/archive.tbj");
  EXPECT_EQ(JournalPathOf("C:\\GAMES\\DATA.RES"), "C:\\GAMES\\DATA.tbj");
  EXPECT_EQ(JournalPathOf("/x/.res"), "/x/.res.tbj");
  EXPECT_EQ(JournalPathOf("/x/old.TBJ"), "/x/old.tbk");
  char tooSmall[8];
  EXPECT_FALSE(tobrak::JournalPath("GAME.RES", tooSmall, sizeof tooSmall));
}

}  // namespace
