// Reading archives: header, directory and every entry checked against the file, entries read and unpacked.
#include "tobrak/archive_reader.h"

#include <new>

#include "tobrak/unpack_block.h"

namespace tobrak {
namespace {

// The archive file through the C library, which every build has.
class StdioFile : public ArchiveFile {
public:
  explicit StdioFile(std::FILE* file) : file_(file) {}
  long long ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (std::fseek(file_, long(offset), SEEK_SET) != 0) return -1;
    size_t got = std::fread(buffer, 1, size, file_);
    // A short count alone means the end of the file and is returned as it is; only the stream's
    // error flag turns it into -1.
    return got < size && std::ferror(file_) ? -1 : (long long)got;
  }
  // The reader opens its file with "rb", so the operations that would change it just report
  // failure.
  bool WriteAt(uint64_t, const void*, size_t) override { return false; }
  bool SetSize(uint64_t) override { return false; }
  bool Flush() override { return false; }
  bool GetSize(uint64_t* size) override {
    // This moves the file position, which does no harm because ReadAt seeks before every read.
    if (std::fseek(file_, 0, SEEK_END) != 0) return false;
    long end = std::ftell(file_);
    *size = uint64_t(end);
    return end >= 0;
  }

private:
  std::FILE* file_;
};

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
  // Only borrows the FILE pointer: closing it stays with Close, so the wrapper can be made afresh
  // for each call.
  StdioFile file(file_);
  ArchiveLayout layout;
  ArchiveStatus status = ReadArchive(file, &layout);
  // ReadArchive returns kOk for a damaged archive too. Refusing it here means that entries_ holds
  // only sound records, whose blocks lie inside the data area.
  if (status == ArchiveStatus::kOk && layout.damaged) status = ArchiveStatus::kDamaged;
  if (status != ArchiveStatus::kOk) {
    Close();
    return status;
  }
  header_ = layout.header;
  entries_.swap(layout.entries);
  return ArchiveStatus::kOk;
}

// Compares case and all, and gives the first of duplicate names. A name longer than 22 bytes finds
// nothing, since no stored name is that long.
long ArchiveReader::Find(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (name == entries_[i].name) return long(i);
  return -1;
}

ArchiveStatus ArchiveReader::ReadEntry(size_t index, std::vector<uint8_t>* bytes) const {
  bytes->clear();
  if (file_ == nullptr || index >= entries_.size()) return ArchiveStatus::kNoSuchEntry;
  const DirectoryEntry& entry = entries_[index];
  try {
    bytes->assign(entry.length, 0);
  } catch (const std::bad_alloc&) {
    return ArchiveStatus::kNoMemory;
  }
  StdioFile file(file_);
  // An empty entry skips the read, as data() of an empty vector may be null.
  if (entry.length != 0 && !ReadExactlyAt(file, entry.position, bytes->data(), entry.length)) {
    bytes->clear();
    return ArchiveStatus::kReadFailed;
  }
  return ArchiveStatus::kOk;
}
ArchiveStatus ArchiveReader::ReadResource(size_t index, std::vector<uint8_t>* data) const {
  ArchiveStatus status = ReadEntry(index, data);
  // The status is tested first because ReadEntry is what checks the index; entries_[index] is
  // touched only after kOk.
  if (status != ArchiveStatus::kOk || entries_[index].flag == kFlagStored) return status;
  std::vector<uint8_t> block;
  // Moves the packed bytes into block without a copy and leaves data empty to take the unpacked
  // ones.
  block.swap(*data);
  if (entries_[index].flag != kFlagPacked) return ArchiveStatus::kDamaged;
  try {
    if (!UnpackBlock(block.data(), block.size(), data)) {
      // No partly unpacked bytes are left for the caller.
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
