// Reading archives: header and directory checked against the file's size, entries read and unpacked.
#include "tobrak/archive_reader.h"

#include <new>

#include "tobrak/unpack_block.h"

namespace tobrak {
namespace {

bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
  if (std::fseek(file, long(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file) == size;
}

}  // namespace

ArchiveReader::~ArchiveReader() { Close(); }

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
  uint8_t raw[kHeaderSize] = {};
  size_t got = std::fread(raw, 1, kHeaderSize, file_);
  ArchiveHeader header = DecodeHeader(raw);
  ArchiveStatus status = ArchiveStatus::kOk;
  if (got < 4 || header.magic != kArchiveMagic) status = ArchiveStatus::kNotArchive;
  long size = -1;
  if (status == ArchiveStatus::kOk && std::fseek(file_, 0, SEEK_END) == 0) size = std::ftell(file_);
  if (status == ArchiveStatus::kOk && size < 0) status = ArchiveStatus::kReadFailed;
  if (status == ArchiveStatus::kOk && (got < kHeaderSize || !DirectoryFits(header, uint64_t(size))))
    status = ArchiveStatus::kDamaged;
  if (status != ArchiveStatus::kOk) {
    Close();
    return status;
  }
  try {
    std::vector<uint8_t> directory(size_t(header.entryCount) * kEntrySize);
    if (!directory.empty() && !ReadAt(file_, header.directoryOffset, directory.data(), directory.size())) {
      Close();
      return ArchiveStatus::kReadFailed;
    }
    entries_.reserve(header.entryCount);
    for (uint32_t i = 0; i < header.entryCount; ++i) entries_.push_back(DecodeEntry(&directory[i * kEntrySize]));
  } catch (const std::bad_alloc&) {
    Close();
    return ArchiveStatus::kNoMemory;
  }
  header_ = header;
  return ArchiveStatus::kOk;
}

long ArchiveReader::Find(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (name == entries_[i].name) return long(i);
  return -1;
}

ArchiveStatus ArchiveReader::ReadEntry(size_t index, std::vector<uint8_t>* bytes) const {
  if (file_ == nullptr || index >= entries_.size()) return ArchiveStatus::kNoSuchEntry;
  const DirectoryEntry& entry = entries_[index];
  if (entry.position < kHeaderSize || uint64_t(entry.position) + entry.length > header_.directoryOffset)
    return ArchiveStatus::kDamaged;
  try {
    bytes->assign(entry.length, 0);
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  if (entry.length != 0 && !ReadAt(file_, entry.position, bytes->data(), entry.length))
    return ArchiveStatus::kReadFailed;
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveReader::ReadResource(size_t index, std::vector<uint8_t>* data) const {
  ArchiveStatus status = ReadEntry(index, data);
  if (status != ArchiveStatus::kOk || entries_[index].flag == kFlagStored) return status;
  if (entries_[index].flag != kFlagPacked) return ArchiveStatus::kDamaged;
  std::vector<uint8_t> block;
  block.swap(*data);
  try {
    if (!UnpackBlock(block.data(), block.size(), data)) {
      data->clear();
      return ArchiveStatus::kDamaged;
    }
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  return ArchiveStatus::kOk;
}

}  // namespace tobrak
