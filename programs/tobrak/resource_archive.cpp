// Opening, checking, listing and extending a resource archive; extensions are built beside it and swapped in.
#include "programs/tobrak/resource_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "programs/tobrak/fatal_error.h"
#include "programs/tobrak/file_io.h"

namespace tobrak {
namespace {

void CreateEmptyArchive(const std::string& path) {
  ArchiveHeader header;
  header.magic = kArchiveMagic;
  header.directoryOffset = kHeaderSize;
  uint8_t raw[kHeaderSize];
  EncodeHeader(header, raw);
  ReplacementFile file;
  if (!file.Create(path) || !file.Append(raw, sizeof raw) || !file.Install())
    throw FatalError("Cannot create resource!");
}

std::vector<uint8_t> EncodeDirectory(const std::vector<DirectoryEntry>& directory) {
  std::vector<uint8_t> raw(directory.size() * kEntrySize);
  for (size_t i = 0; i < directory.size(); ++i) EncodeEntry(directory[i], &raw[i * kEntrySize]);
  return raw;
}

}  // namespace

ResourceArchive::~ResourceArchive() { Close(); }

void ResourceArchive::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void ResourceArchive::OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use) {
  path_ = path;
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    std::printf("Creating resource: %s\n", shownName.c_str());
    CreateEmptyArchive(path);
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw FatalError("Cannot create resource!");
  }
  uint8_t raw[kHeaderSize] = {};
  long long got = ReadUpTo(fd_, 0, raw, kHeaderSize);
  if (got < 0) throw FatalError("Cannot read resource file!");
  header_ = DecodeHeader(raw);
  if (got < 4 || header_.magic != kArchiveMagic) {
    Close();
    throw FatalError("This is not resource file!");
  }
  struct stat status;
  if (fstat(fd_, &status) != 0) throw FatalError("Cannot read resource file!");
  if (got < kHeaderSize || !DirectoryFits(header_, uint64_t(status.st_size)))
    throw FatalError("Damaged resource file!");
  ReadDirectoryRecords();
  damaged_ = !TailIsPadding(uint64_t(status.st_size));
  for (const DirectoryEntry& entry : directory_) damaged_ = damaged_ || !EntryFits(header_, entry);
  if (damaged_ && use == ArchiveUse::kExtend) throw FatalError("Damaged resource file!");
}

void ResourceArchive::ReadDirectoryRecords() {
  if (header_.entryCount == 0) return;
  std::vector<uint8_t> directory(size_t(header_.entryCount) * kEntrySize);
  if (!ReadExactly(fd_, header_.directoryOffset, directory.data(), directory.size()))
    throw FatalError("Cannot read resource file!");
  directory_.reserve(header_.entryCount + size_t(1));
  for (uint32_t i = 0; i < header_.entryCount; ++i) directory_.push_back(DecodeEntry(&directory[i * kEntrySize]));
}

bool ResourceArchive::TailIsPadding(uint64_t fileSize) const {
  uint64_t tailSize = fileSize - DirectoryEnd(header_);
  uint8_t tail[kPaddingLimit];
  if (tailSize > kPaddingLimit) return false;
  if (!ReadExactly(fd_, DirectoryEnd(header_), tail, size_t(tailSize))) throw FatalError("Cannot read resource file!");
  return IsPadding(tail, tailSize);
}

void ResourceArchive::ListArchive(std::FILE* out) const {
  for (const DirectoryEntry& entry : directory_)
    if (EntryFits(header_, entry))
      std::fprintf(out, "N:%s POS:%08X LEN:%08X F:%02X\n", entry.name, unsigned(entry.position), unsigned(entry.length),
                   unsigned(entry.flag));
  if (damaged_) throw FatalError("Damaged resource file!");
}

void ResourceArchive::BeginEntry(uint64_t leastLength) {
  if (uint64_t(header_.directoryOffset) + leastLength > UINT32_MAX || header_.entryCount == UINT32_MAX)
    throw FatalError("Resource file too large!");
  bool readFailed = false;
  if (!replacement_.Create(path_)) throw FatalError("Cannot write resource file!");
  if (!replacement_.AppendFrom(fd_, 0, header_.directoryOffset, &readFailed))
    throw FatalError(readFailed ? "Cannot read resource file!" : "Cannot write resource file!");
}

bool ResourceArchive::AppendBlock(const void* bytes, size_t size) { return replacement_.Append(bytes, size); }

bool ResourceArchive::AppendBlockFrom(int fd, uint64_t offset, uint64_t size, bool* readFailed) {
  return replacement_.AppendFrom(fd, offset, size, readFailed);
}

bool ResourceArchive::RewriteBlock(uint64_t offset, const void* bytes, size_t size) {
  return replacement_.WriteAt(header_.directoryOffset + offset, bytes, size);
}

void ResourceArchive::EndEntry(uint8_t flag, const std::string& name) {
  uint64_t length = replacement_.Size() - header_.directoryOffset;
  uint64_t end = uint64_t(header_.directoryOffset) + length;
  if (end > UINT32_MAX) throw FatalError("Resource file too large!");
  directory_.push_back(MakeEntry(name, flag, header_.directoryOffset, uint32_t(length)));
  header_.directoryOffset = uint32_t(end);
  header_.entryCount += 1;
}

void ResourceArchive::WriteDirectory() {
  if (replacement_.IsOpen()) {
    uint8_t raw[kHeaderSize];
    EncodeHeader(header_, raw);
    std::vector<uint8_t> directory = EncodeDirectory(directory_);
    if (!replacement_.WriteAt(0, raw, sizeof raw) || !replacement_.Append(directory.data(), directory.size()) ||
        !replacement_.Replace(fd_))
      throw FatalError("Cannot write resource file!");
  }
  Close();
}

}  // namespace tobrak
