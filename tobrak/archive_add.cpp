// The steps of an add in place, each flushed to the disk before the next one depends on it.
#include "tobrak/archive_add.h"

namespace tobrak {

ArchiveStatus ArchiveAdd::Begin(uint64_t leastLength) {
  ArchiveStatus status = writer_.BeginEntry(leastLength);
  if (status != ArchiveStatus::kOk) return status;
  journalFile_ = folder_.Create(paths_.journal);
  if (journalFile_ == nullptr) return ArchiveStatus::kWriteFailed;
  status = WriteJournal(file_, summary_, FileNameOf(paths_.archive), *journalFile_, buffer_, &journal_);
  if (status == ArchiveStatus::kOk && !folder_.Flush(paths_.journal)) status = ArchiveStatus::kWriteFailed;
  if (status != ArchiveStatus::kOk) {
    RemoveJournal();
    return status;
  }
  begun_ = true;
  return ArchiveStatus::kOk;
}

ArchiveStatus ArchiveAdd::Complete(uint8_t flag, const char* name) {
  ArchiveStatus status = writer_.Complete(flag, name, *journalFile_, journal_.tailOffset, buffer_);
  if (status != ArchiveStatus::kOk) return status;
  // The entry is the archive's now; a journal that cannot be removed is removed by the next run.
  begun_ = false;
  RemoveJournal();
  return ArchiveStatus::kOk;
}

void ArchiveAdd::Undo() {
  if (!begun_) return;
  begun_ = false;
  if (RollBack(file_, *journalFile_, journal_, buffer_)) {
    summary_.header = journal_.oldHeader;
    summary_.fileSize = journal_.oldLength;
    RemoveJournal();
  } else {
    folder_.Close(journalFile_);
    journalFile_ = nullptr;
  }
}

void ArchiveAdd::RemoveJournal() {
  if (journalFile_ != nullptr) folder_.Close(journalFile_);
  journalFile_ = nullptr;
  if (folder_.Remove(paths_.journal)) folder_.Flush(paths_.journal);
}

// Called from the packer's threads at once: the files' reads are positional, the journal is not changed.
const uint8_t* ArchiveAdd::OldBytes::Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) {
  const Journal& journal = add_.journal_;
  uint64_t end = offset + size;
  uint64_t area = journal.oldHeader.directoryOffset;
  if (end > journal.oldLength) return nullptr;
  size_t fromFile = offset < area ? size_t((end < area ? end : area) - offset) : 0;
  if (fromFile != 0 && !ReadExactlyAt(add_.file_, offset, buffer, fromFile)) return nullptr;
  if (fromFile < size && !ReadExactlyAt(*add_.journalFile_, journal.tailOffset + (offset + fromFile - area),
                                        buffer + fromFile, size - fromFile))
    return nullptr;
  return buffer;
}

}  // namespace tobrak
