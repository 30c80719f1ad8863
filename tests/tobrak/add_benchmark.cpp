// The cost of an add: tobrak -ADD of a small file to an archive of 1 GB against the same add to an empty
// archive, as whole processes, run alternately so that a disturbance of the machine falls on both sides.
// Not a test: run build/tests/tobrak/tobrak_add_benchmark [RUNS] (9 by default).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/tobrak/process_timing.h"
#include "tobrak/archive_format.h"
#include "tobrak/archive_reader.h"

namespace {

constexpr uint32_t kLargeEntry = uint32_t(1) << 30;

bool WriteAll(int fd, uint64_t offset, const uint8_t* bytes, size_t size) {
  return pwrite(fd, bytes, size, off_t(offset)) == ssize_t(size);
}

// A valid archive whose one stored entry is dataLength zero bytes: a hole in a sparse file, made at once.
bool MakeArchive(const std::string& path, uint32_t dataLength) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  tobrak::ArchiveHeader header;
  header.magic = tobrak::kArchiveMagic;
  header.directoryOffset = tobrak::kHeaderSize + dataLength;
  header.entryCount = dataLength == 0 ? 0 : 1;
  uint8_t raw[tobrak::kHeaderSize];
  tobrak::EncodeHeader(header, raw);
  uint8_t record[tobrak::kEntrySize];
  tobrak::EncodeEntry(tobrak::MakeEntry("large", tobrak::kFlagStored, tobrak::kHeaderSize, dataLength), record);
  bool made = WriteAll(fd, 0, raw, sizeof raw) &&
              (dataLength == 0 || WriteAll(fd, header.directoryOffset, record, sizeof record)) && fsync(fd) == 0;
  return close(fd) == 0 && made;
}

// The archive holds its old entries and the small file as the last one.
bool Added(const std::string& path, size_t entries) {
  tobrak::ArchiveReader reader;
  if (reader.Open(path) != tobrak::ArchiveStatus::kOk || reader.Entries().size() != entries) return false;
  std::vector<uint8_t> data;
  return reader.ReadResource(entries - 1, &data) == tobrak::ArchiveStatus::kOk &&
         data == std::vector<uint8_t>({'s', 'm', 'a', 'l', 'l', '\n'});
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (runs < 1) runs = 1;
  char pattern[] = "/tmp/tobrak-add-benchmark-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string dir = pattern;
  const std::string small = dir + "/small";
  const std::string large = dir + "/large.res";
  const std::string empty = dir + "/empty.res";
  if (std::FILE* file = std::fopen(small.c_str(), "wb")) {
    std::fputs("small\n", file);
    std::fclose(file);
  }
  std::printf("tobrak -ADD of a 6-byte file, %d runs of each, alternately; load average %.2f\n", runs,
              tobrak_test::LoadAverage());
  std::vector<double> toLarge, toEmpty, ratios;
  bool sound = true;
  for (int run = 0; run < runs && sound; ++run) {
    // A fresh archive for every add, made before the clock starts; the large one first on odd runs.
    for (int side = 0; side < 2; ++side) {
      bool isLarge = (side == 0) == (run % 2 == 0);
      const std::string& archive = isLarge ? large : empty;
      if (!MakeArchive(archive, isLarge ? kLargeEntry : 0)) return 1;
      tobrak_test::ProcessRun add = tobrak_test::RunProcess({TOBRAK_BINARY, "-ADD", archive, "small", small});
      sound = sound && add.succeeded && Added(archive, isLarge ? 2 : 1);
      (isLarge ? toLarge : toEmpty).push_back(add.seconds);
    }
    ratios.push_back(toLarge.back() / toEmpty.back());
  }
  struct stat status {};
  stat(large.c_str(), &status);
  std::printf("large archive: %.0f MB long, %.1f MB on disk\n", double(status.st_size) / 1e6,
              double(status.st_blocks) * 512 / 1e6);
  std::remove(small.c_str());
  std::remove(large.c_str());
  std::remove(empty.c_str());
  rmdir(dir.c_str());
  if (!sound) {
    std::printf("FAILED: an add did not give the archive its new entry\n");
    return 1;
  }
  std::printf("add to an empty archive: least %.1f ms, median %.1f ms\n",
              *std::min_element(toEmpty.begin(), toEmpty.end()) * 1e3, Median(toEmpty) * 1e3);
  std::printf("add to a 1 GB archive:   least %.1f ms, median %.1f ms\n",
              *std::min_element(toLarge.begin(), toLarge.end()) * 1e3, Median(toLarge) * 1e3);
  std::printf("1 GB against empty, per pair of neighbouring runs: least %.2f, median %.2f times (goal: at most 2)\n",
              *std::min_element(ratios.begin(), ratios.end()), Median(ratios));
  std::printf("load average at the end %.2f\n", tobrak_test::LoadAverage());
  return 0;
}
