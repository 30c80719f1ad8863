// Reading archives: header, directory and every entry checked against the file, entries read and unpacked.
#include "tobrak/archive_reader.h"

#include <new>

#include "tobrak/unpack_block.h"

namespace tobrak {
namespace {

// Opens an archive, checks its directory against the real file size and then hands out entries by
// index. Open must succeed first; it fills entries_ through ReadDirectory, and Find turns a name
// into the index for ReadEntry or ReadResource. ReadResource builds on ReadEntry and unpacks where
// the flag asks for it. The reads are const but still move the position of the one shared file, so
// each seeks before it reads.
bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
  if (std::fseek(file, long(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file) == size;
}

}  // namespace

ArchiveReader::~ArchiveReader() { Close(); }

// May be called repeatedly: the null pointer left behind keeps the file from being closed twice.
void ArchiveReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  header_ = ArchiveHeader();
  entries_.clear();
}

ArchiveStatus ArchiveReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return ArchiveStatus::kCannotOpen;
  ArchiveStatus status = ReadDirectory();
  // ReadDirectory may fail with some entries already added; closing here drops them along with the
  // file.
  if (status != ArchiveStatus::kOk) Close();
  return status;
}

ArchiveStatus ArchiveReader::ReadDirectory() {
  uint8_t raw[kHeaderSize] = {};
  size_t got = std::fread(raw, 1, kHeaderSize, file_);
  ArchiveHeader header = DecodeHeader(raw);
  // raw starts as zeros, so a short read decodes without stray bytes. Fewer than 4 bytes cannot
  // hold the magic; 4 to 11 bytes with the right magic count as damaged below.
  if (got < 4 || header.magic != kArchiveMagic) return ArchiveStatus::kNotArchive;
  if (std::fseek(file_, 0, SEEK_END) != 0) return ArchiveStatus::kReadFailed;
  long size = std::ftell(file_);
  if (size < 0) return ArchiveStatus::kReadFailed;
  if (got < kHeaderSize || !DirectoryFits(header, uint64_t(size))) return ArchiveStatus::kDamaged;
  // DirectoryFits has shown that the directory ends within the file, so the unsigned subtraction
  // cannot wrap.
  uint64_t tailSize = uint64_t(size) - DirectoryEnd(header);
  uint8_t tail[kPaddingLimit];
  // Has to come before the read, because tail holds just kPaddingLimit bytes.
  if (tailSize > kPaddingLimit) return ArchiveStatus::kDamaged;
  if (tailSize != 0 && !ReadAt(file_, DirectoryEnd(header), tail, size_t(tailSize))) return ArchiveStatus::kReadFailed;
  if (!IsPadding(tail, tailSize)) return ArchiveStatus::kDamaged;
  try {
    // The entry count comes from the file, but DirectoryFits has already bounded this size by the
    // file's length.
    std::vector<uint8_t> directory(size_t(header.entryCount) * kEntrySize);
    if (!directory.empty() && !ReadAt(file_, header.directoryOffset, directory.data(), directory.size()))
      return ArchiveStatus::kReadFailed;
    entries_.reserve(header.entryCount);
    for (uint32_t i = 0; i < header.entryCount; ++i) {
      entries_.push_back(DecodeEntry(&directory[i * kEntrySize]));
      if (!EntryFits(header, entries_.back())) return ArchiveStatus::kDamaged;
    }
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  // The header is stored last, so header_ keeps its defaults when a check fails.
  header_ = header;
  return ArchiveStatus::kOk;
}

// Compares exactly, case included. Stored names have at most 22 bytes, so a longer name gives -1
// even if an entry was made from it and cut. Passing that -1 on as an index yields kNoSuchEntry.
long ArchiveReader::Find(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (name == entries_[i].name) return long(i);
  return -1;
}

ArchiveStatus ArchiveReader::ReadEntry(size_t index, std::vector<uint8_t>* bytes) const {
  bytes->clear();
  // After Close or a failed Open the file is null, and the answer is the same as for a bad index.
  if (file_ == nullptr || index >= entries_.size()) return ArchiveStatus::kNoSuchEntry;
  const DirectoryEntry& entry = entries_[index];
  try {
    bytes->assign(entry.length, 0);
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  if (entry.length != 0 && !ReadAt(file_, entry.position, bytes->data(), entry.length)) {
    bytes->clear();
    return ArchiveStatus::kReadFailed;
  }
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveReader::ReadResource(size_t index, std::vector<uint8_t>* data) const {
  ArchiveStatus status = ReadEntry(index, data);
  // The status is tested first: with a bad index the right-hand side, which reads entries_[index],
  // is not evaluated.
  if (status != ArchiveStatus::kOk || entries_[index].flag == kFlagStored) return status;
  std::vector<uint8_t> block;
  // The swap takes the packed bytes out and leaves data empty, ready for the unpacked output and
  // already correct for the return on an unknown flag.
  block.swap(*data);
  if (entries_[index].flag != kFlagPacked) return ArchiveStatus::kDamaged;
  try {
    if (!UnpackBlock(block.data(), block.size(), data)) {
      // Unpacking may have written part of the output before it failed; clearing keeps the promise
      // of an empty vector.
      data->clear();
      return ArchiveStatus::kDamaged;
    }
  } catch (const std::bad_alloc&) {
    data->clear();
    return ArchiveStatus::kNoMemory;
  }
  return ArchiveStatus::kOk;
}

}  // namespace tobrak
