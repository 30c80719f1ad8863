// The steps of an add in place, each flushed to the disk before the next one depends on it.
#include "tobrak/archive_add.h"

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

}  // namespace tobrak
