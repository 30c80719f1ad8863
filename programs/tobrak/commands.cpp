// The three commands and the command line. Files are opened by the names as typed: on this host an
// upper-cased path names another file. Messages show the archive and file names upper-cased.
#include "programs/tobrak/commands.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "programs/tobrak/fatal_error.h"
#include "programs/tobrak/file_io.h"
#include "tobrak/pack_block.h"
#include "programs/tobrak/resource_archive.h"

namespace tobrak {
namespace {

struct DataFile {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
};

// Opens the archive and reads the whole file to add. An unreadable data file leaves the archive as it was.
DataFile LoadDataFile(ResourceArchive& archive, const std::string& archivePath, const std::string& path) {
  archive.OpenArchive(archivePath, UpperCase(archivePath), ArchiveUse::kExtend);
  std::printf("Loading: %s\n", UpperCase(path).c_str());
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not wait for a writer
  if (fd < 0) {
    archive.WriteDirectory();
    throw FatalError("Cannot open data file!");
  }
  off_t end = lseek(fd, 0, SEEK_END);
  DataFile data;
  const char* failure = nullptr;
  if (end < 0 || !IsRegularFile(fd)) {
    failure = "Cannot read data file!";
  } else if (uint64_t(end) > UINT32_MAX) {
    failure = "Resource file too large!";
  } else {
    data.size = uint32_t(end);
    data.bytes.reset(new (std::nothrow) uint8_t[data.size ? data.size : 1]);
    if (!data.bytes) failure = "Not enough memory!";
    else if (!ReadExactly(fd, 0, data.bytes.get(), data.size)) failure = "Cannot read data file!";
  }
  close(fd);
  if (failure != nullptr) throw FatalError(failure);
  return data;
}

}  // namespace

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper;
}

void ListArchive(const std::string& archivePath) {
  ResourceArchive archive;
  archive.OpenArchive(archivePath, UpperCase(archivePath), ArchiveUse::kList);
  archive.ListArchive(stdout);
  archive.Close();
}

void AddStoredFile(const std::string& archivePath, const std::string& name, const std::string& path) {
  ResourceArchive archive;
  DataFile data = LoadDataFile(archive, archivePath, path);
  archive.AddEntry(data.bytes.get(), data.size, kFlagStored, name);
  data.bytes.reset();
  archive.WriteDirectory();
}

void AddPackedFile(const std::string& archivePath, const std::string& name, const std::string& path) {
  ResourceArchive archive;
  DataFile data = LoadDataFile(archive, archivePath, path);
  uint64_t bound = PackedBlockBound(data.size);
  if (bound > UINT32_MAX) throw FatalError("Resource file too large!");
  std::unique_ptr<uint8_t[]> area(new (std::nothrow) uint8_t[bound]);
  if (!area) throw FatalError("Not enough memory!");
  uint32_t packedLength = PackBlock(data.size, data.bytes.get(), area.get());
  data.bytes.reset();
  archive.AddEntry(area.get(), uint64_t(packedLength) + kPackedHeaderSize, kFlagPacked, name);
  area.reset();
  archive.WriteDirectory();
}

int RunTobrak(int argc, const char* const* argv) {
  try {
    std::string command = argc > 1 ? UpperCase(argv[1]) : std::string();
    bool list = command == "-SEE";
    bool stored = command == "-ADD";
    bool packed = command == "-PAK";
    if (!list && !stored && !packed) return 0;
    if (argc < (list ? 3 : 5)) throw FatalError("Missing arguments!");
    if (list) ListArchive(argv[2]);
    if (stored) AddStoredFile(argv[2], argv[3], argv[4]);
    if (packed) AddPackedFile(argv[2], argv[3], argv[4]);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const FatalError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "fatal error: %s\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "fatal error: %s\n", "Not enough memory!");
  }
  return 1;
}

}  // namespace tobrak
