// ArchiveReader on archives built by the tool, and on damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tobrak/archive_reader.h"
#include "tests/tobrak/damaged_archives.h"
#include "tests/tobrak/test_data.h"
#include "tests/tobrak/tool_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tobrak::ArchiveReader;
using tobrak::ArchiveStatus;

// The tests write archives to disk, either by running the tool's add commands or from prepared
// bytes, open them with ArchiveReader and compare status, entries and contents with what went in.
// Build serves the tool-made archives: it runs one command per file, so the entries follow the
// order of the list. The damage tests change single bytes or take ready-made cases. A refused Open
// must leave no entries, while damage inside a packed stream shows only when ReadResource unpacks
// it.
class ArchiveReaderTest : public tobrak_test::ToolTest {
protected:
  // Adds each file to a.res with the given command, under its own name.
  void Build(const std::vector<std::pair<std::string, Bytes>>& files, const std::string& command) {
    for (const auto& file : files) {
      WriteFile(file.first, file.second);
      // A failing ASSERT returns from this helper only, not from the calling test, which then goes
      // on with an incomplete archive.
      ASSERT_EQ(Run({command, "a.res", file.first, file.first}).exitCode, 0);
    }
  }
};

TEST_F(ArchiveReaderTest, ReadsStoredAndPackedEntries) {
  std::vector<std::pair<std::string, Bytes>> files = {
      {"text", tobrak_test::Text(30000, 1)},
      {"random", tobrak_test::RandomBytes(90014, 2)},
      {"empty", {}},
      {"runs", tobrak_test::Runs(5000, 3)},
  };
  Build(files, "-add");
  // The second round adds the same four names again and must not replace the first: entries 0 to 3
  // are stored, 4 to 7 packed, so entry 6 is compared with files[6 % 4], the empty one.
  Build(files, "-pak");
  ArchiveReader reader;
  ASSERT_EQ(reader.Open(PathOf("a.res")), ArchiveStatus::kOk);
  ASSERT_EQ(reader.Entries().size(), 8u);
  EXPECT_EQ(reader.Header().entryCount, 8u);
  for (size_t i = 0; i < 8; ++i) {
    const auto& file = files[i % 4];
    EXPECT_EQ(std::string(reader.Entries()[i].name), file.first);
    EXPECT_EQ(reader.Entries()[i].flag, i < 4 ? 0 : 1);
    Bytes data;
    ASSERT_EQ(reader.ReadResource(i, &data), ArchiveStatus::kOk) << i;
    EXPECT_EQ(data, file.second) << i;
    Bytes raw;
    ASSERT_EQ(reader.ReadEntry(i, &raw), ArchiveStatus::kOk);
    // ReadEntry hands out the bytes as they lie in the archive, so their count is the entry's
    // length even when it is packed.
    EXPECT_EQ(raw.size(), reader.Entries()[i].length);
  }
  // The name stands at 1 and at 5; the first match wins.
  EXPECT_EQ(reader.Find("random"), 1);
  EXPECT_EQ(reader.Find("nothing"), -1);
  Bytes data;
  EXPECT_EQ(reader.ReadResource(8, &data), ArchiveStatus::kNoSuchEntry);
}

TEST_F(ArchiveReaderTest, RefusesFilesThatAreNoArchives) {
  ArchiveReader reader;
  EXPECT_EQ(reader.Open(PathOf("missing")), ArchiveStatus::kCannotOpen);
  WriteFile("short", {'R', 'E'});
  EXPECT_EQ(reader.Open(PathOf("short")), ArchiveStatus::kNotArchive);
  // The header puts the directory at 12 and announces one entry, but the file ends at byte 12, so
  // there is no room for a 32-byte record.
  WriteFile("header", {'R', 'E', 'S', '0', 12, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(reader.Open(PathOf("header")), ArchiveStatus::kDamaged);
  EXPECT_TRUE(reader.Entries().empty());
}

// The reader trusts a directory only when it describes the whole file, as tobrak does before an add.
TEST_F(ArchiveReaderTest, RefusesADirectoryThatDoesNotMatchTheFile) {
  for (const tobrak_test::ArchiveCase& c : tobrak_test::ArchiveCases()) {
    WriteFile("case.res", c.bytes);
    ArchiveReader reader;
    ArchiveStatus status = reader.Open(PathOf("case.res"));
    EXPECT_EQ(status, c.damaged ? ArchiveStatus::kDamaged : ArchiveStatus::kOk) << c.what;
    if (c.damaged) {
      EXPECT_TRUE(reader.Entries().empty()) << c.what;
      Bytes data;
      EXPECT_EQ(reader.ReadEntry(0, &data), ArchiveStatus::kNoSuchEntry) << c.what;
      continue;
    }
    ASSERT_EQ(reader.Entries().size(), 3u) << c.what;
    for (size_t i = 0; i < 3; ++i) {
      Bytes data;
      ASSERT_EQ(reader.ReadResource(i, &data), ArchiveStatus::kOk) << c.what;
      const tobrak::DirectoryEntry& entry = reader.Entries()[i];
      // Every undamaged case holds stored entries only, so the resource must equal the plain slice
      // of the file.
      EXPECT_EQ(data, Bytes(c.bytes.begin() + entry.position, c.bytes.begin() + entry.position + entry.length));
    }
  }
}

// Flags and packed headers are checked when the archive is opened; the stream itself when it is unpacked.
TEST_F(ArchiveReaderTest, RefusesDamagedEntries) {
  Build({{"one", tobrak_test::Text(100, 1)}, {"two", tobrak_test::Text(2000, 2)}}, "-pak");
  Bytes archive = ReadFile("a.res");
  uint32_t directoryOffset = uint32_t(archive[4] | archive[5] << 8 | archive[6] << 16 | archive[7] << 24);
  // Records are 32 bytes with the position at 24, hence 32 + 24 = 56. The two low bytes are enough
  // because only the small first entry lies before this one.
  uint32_t second = uint32_t(archive[directoryOffset + 56] | archive[directoryOffset + 57] << 8);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    ArchiveStatus open;
  };
  // Offset 23 is the flag byte of the first record; the other two cases change the header at the
  // start of the second entry's packed data.
  const Case cases[] = {
      {"a flag that is neither stored nor packed", directoryOffset + 23, 2, ArchiveStatus::kDamaged},
      {"a packed stream longer than its entry", second, uint8_t(archive[second] + 1), ArchiveStatus::kDamaged},
      {"more unpacked bytes announced than the stream holds", second + 5, 0x0F, ArchiveStatus::kOk},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so it carries one change only.
    Bytes broken = archive;
    broken[c.at] = c.value;
    WriteFile("broken.res", broken);
    ArchiveReader reader;
    ASSERT_EQ(reader.Open(PathOf("broken.res")), c.open) << c.what;
    if (c.open != ArchiveStatus::kOk) {
      EXPECT_TRUE(reader.Entries().empty()) << c.what;
      continue;
    }
    Bytes data = {1, 2, 3};
    // Damage to the second entry must not affect the first. This read also leaves text in data, so
    // the last check shows that a failed read empties its output.
    EXPECT_EQ(reader.ReadResource(0, &data), ArchiveStatus::kOk) << c.what;
    EXPECT_EQ(reader.ReadResource(1, &data), ArchiveStatus::kDamaged) << c.what;
    EXPECT_TRUE(data.empty()) << c.what;
  }
}

}  // namespace
