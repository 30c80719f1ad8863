// The three commands and the command line. Files are opened by the names as typed: on this host an
// upper-cased path names another file. Messages show the archive and file names upper-cased.
#include "programs/tobrak/commands.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "programs/tobrak/data_file.h"
#include "programs/tobrak/fatal_error.h"
#include "programs/tobrak/resource_archive.h"
#include "programs/tobrak/thread_cap.h"
#include "tobrak/pack_block.h"
#include "tobrak/stream_packer.h"

namespace tobrak {
namespace {

// Opens the archive and the file to add.
void OpenFiles(ResourceArchive& archive, DataFile& data, const std::string& archivePath, const std::string& path) {
  archive.OpenArchive(archivePath, UpperCase(archivePath), ArchiveUse::kExtend);
  std::printf("Loading: %s\n", UpperCase(path).c_str());
  if (!data.Open(path)) throw FatalError("Cannot open data file!");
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
}

void AddStoredFile(const std::string& archivePath, const std::string& name, const std::string& path) {
  ResourceArchive archive;
  DataFile data;
  OpenFiles(archive, data, archivePath, path);
  ArchiveWriter& writer = archive.BeginEntry(data.Size());
  constexpr uint32_t kPiece = uint32_t(1) << 20;
  std::vector<uint8_t> buffer(data.Size() < kPiece ? data.Size() : kPiece);
  bool readFailed = false;
  if (!writer.AppendFrom(archive.DataInput(data), data.Size(), WorkBuffer{buffer.data(), buffer.size()}, &readFailed))
    throw FatalError(readFailed ? "Cannot read data file!" : "Cannot write resource file!");
  archive.Complete(kFlagStored, name);
}

// The file is packed as it is read: the block's header goes in front of the stream once its length is known.
void AddPackedFile(const std::string& archivePath, const std::string& name, const std::string& path) {
  ResourceArchive archive;
  DataFile data;
  OpenFiles(archive, data, archivePath, path);
  if (PackedBlockBound(data.Size()) > UINT32_MAX) throw FatalError("Resource file too large!");
  ArchiveWriter& writer = archive.BeginEntry(kPackedHeaderSize);
  uint8_t header[kPackedHeaderSize] = {};
  if (!writer.Append(header, sizeof header)) throw FatalError("Cannot write resource file!");
  PackOptions options = DefaultPackOptions();
  options.threads = CapThreads(options.threads, std::getenv("TOBRAK_THREADS"));
  PackResult packed = PackStream(data.Size(), archive.DataInput(data), writer, options);
  if (packed.status == PackStatus::kReadFailed) throw FatalError("Cannot read data file!");
  if (packed.status == PackStatus::kWriteFailed) throw FatalError("Cannot write resource file!");
  EncodePackedHeader(uint32_t(packed.packedLength), data.Size(), header);
  if (!writer.Rewrite(0, header, sizeof header)) throw FatalError("Cannot write resource file!");
  archive.Complete(kFlagPacked, name);
}

const Command Commands[3] = {
    {"-SEE", "ARCHIVE", [](const char* const* a) { ListArchive(a[0]); }},
    {"-ADD", "ARCHIVE NAME FILE", [](const char* const* a) { AddStoredFile(a[0], a[1], a[2]); }},
    {"-PAK", "ARCHIVE NAME FILE", [](const char* const* a) { AddPackedFile(a[0], a[1], a[2]); }},
};

int RunTobrak(int argc, const char* const* argv) {
  try {
    std::string name = argc > 1 ? UpperCase(argv[1]) : std::string();
    for (const Command& command : Commands) {
      if (name != command.name) continue;
      int needed = 3;  // the program, the command and one argument for each word of `arguments`
      for (const char* c = command.arguments; *c != 0; ++c) needed += *c == ' ';
      if (argc < needed) throw FatalError("Missing arguments!");
      command.run(argv + 2);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return 0;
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
