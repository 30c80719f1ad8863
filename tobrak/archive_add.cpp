// The steps of an add in place, each flushed to the disk before the next one depends on it.
#include "tobrak/archive_add.h"

#include <cstring>

namespace tobrak {

ArchiveStatus ArchiveAdd::Begin(uint64_t leastLength) {
  ArchiveStatus status = writer_.BeginEntry(leastLength);
  if (status == ArchiveStatus::kOk) status = MakeJournal(file_, layout_, path_, &journal_);
  if (status != ArchiveStatus::kOk) return status;
  std::vector<uint8_t> bytes = EncodeJournal(journal_);
  std::string journalPath = JournalPath(path_);
  journalFile_ = folder_.Create(journalPath);
  if (journalFile_ == nullptr) return ArchiveStatus::kWriteFailed;
  if (!journalFile_->WriteAt(0, bytes.data(), bytes.size()) || !journalFile_->Flush() || !folder_.Flush(journalPath)) {
    journalFile_.reset();
    folder_.Remove(journalPath);
    return ArchiveStatus::kWriteFailed;
  }
  begun_ = true;
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveAdd::Complete(uint8_t flag, const std::string& name) {
  ArchiveStatus status = writer_.EndEntry(flag, name);
  if (status != ArchiveStatus::kOk) return status;
  if (!writer_.WriteDirectory() || !file_.SetSize(writer_.End()) || !file_.Flush() || !writer_.WriteHeader() ||
      !file_.Flush())
    return ArchiveStatus::kWriteFailed;
  // The entry is the archive's now; a journal that cannot be removed is removed by the next run.
  begun_ = false;
  journalFile_.reset();
  std::string journalPath = JournalPath(path_);
  if (folder_.Remove(journalPath)) folder_.Flush(journalPath);
  return ArchiveStatus::kOk;
}

void ArchiveAdd::Undo() {
  if (!begun_) return;
  begun_ = false;
  journalFile_.reset();
  std::string journalPath = JournalPath(path_);
  if (RollBack(file_, journal_) && folder_.Remove(journalPath)) folder_.Flush(journalPath);
}

// Called from the packer's threads at once: the file's reads are positional, the journal is not changed.
const uint8_t* ArchiveAdd::OldBytes::Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) {
  uint64_t end = offset + size;
  uint64_t area = journal_.oldHeader.directoryOffset;
  if (end > journal_.oldLength) return nullptr;
  size_t fromFile = offset < area ? size_t((end < area ? end : area) - offset) : 0;
  if (fromFile != 0 && !ReadExactlyAt(file_, offset, buffer, fromFile)) return nullptr;
  if (fromFile < size)
    std::memcpy(buffer + fromFile, &journal_.oldTail[size_t(offset + fromFile - area)], size - fromFile);
  return buffer;
}

}  // namespace tobrak
