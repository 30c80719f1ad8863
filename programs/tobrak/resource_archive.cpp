// Opening, recovering, checking, listing and extending a resource archive.
#include "programs/tobrak/resource_archive.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "programs/tobrak/fatal_error.h"
#include "programs/tobrak/leftover_copies.h"
#include "programs/tobrak/replacement_file.h"

namespace tobrak {
namespace {

constexpr size_t kWorkBuffer = size_t(1) << 16;

void CreateEmptyArchive(const std::string& path) {
  uint8_t raw[kHeaderSize];
  EncodeHeader(EmptyArchiveHeader(), raw);
  ReplacementFile file;
  if (!file.Create(path) || !file.Append(raw, sizeof raw) || !file.Install())
    throw FatalError("Cannot create resource!");
}

}  // namespace

void ResourceArchive::OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use) {
  // Listing writes nothing, so an archive the user may only read is listed all the same.
  if (!file_.OpenForUpdate(path.c_str()) && !(use == ArchiveUse::kList && file_.OpenForReading(path.c_str()))) {
    std::printf("Creating resource: %s\n", shownName.c_str());
    CreateEmptyArchive(path);
    if (!file_.OpenForUpdate(path.c_str())) throw FatalError("Cannot create resource!");
  }
  char resolved[PATH_MAX];
  path_ = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  journalPath_.assign(path_.size() + 5, '\0');
  JournalPath(path_.c_str(), &journalPath_[0], journalPath_.size());
  journalPath_.resize(journalPath_.find('\0'));
  buffer_.resize(kWorkBuffer);
  ArchiveStatus status = RecoverArchive(folder_, ArchivePaths{path_.c_str(), journalPath_.c_str()}, file_,
                                        WorkBuffer{buffer_.data(), buffer_.size()});
  RemoveLeftoverCopies(path_);
  if (status == ArchiveStatus::kOk) status = ReadArchive(file_, &layout_);
  if (status != ArchiveStatus::kOk) throw FatalError(StatusMessage(status));
  if (layout_.damaged && use == ArchiveUse::kExtend) throw FatalError("Damaged resource file!");
}

void ResourceArchive::ListArchive(std::FILE* out) const {
  for (size_t i = 0; i < layout_.entries.size(); ++i) {
    const DirectoryEntry& entry = layout_.entries[i];
    if (layout_.sound[i])
      std::fprintf(out, "N:%s POS:%08X LEN:%08X F:%02X\n", entry.name, unsigned(entry.position), unsigned(entry.length),
                   unsigned(entry.flag));
  }
  if (layout_.damaged) throw FatalError("Damaged resource file!");
}

ArchiveWriter& ResourceArchive::BeginEntry(uint64_t leastLength) {
  add_.reset(new ArchiveAdd(folder_, ArchivePaths{path_.c_str(), journalPath_.c_str()}, file_, layout_,
                            WorkBuffer{buffer_.data(), buffer_.size()}));
  ArchiveStatus status = add_->Begin(leastLength);
  if (status != ArchiveStatus::kOk) throw FatalError(StatusMessage(status));
  return add_->Writer();
}

void ResourceArchive::Complete(uint8_t flag, const std::string& name) {
  ArchiveStatus status = add_->Complete(flag, name.c_str());
  if (status != ArchiveStatus::kOk) throw FatalError(StatusMessage(status));
}

PackInput& ResourceArchive::DataInput(DataFile& data) {
  struct stat archive, file;
  bool same = fstat(file_.Descriptor(), &archive) == 0 && fstat(data.Descriptor(), &file) == 0 &&
              archive.st_dev == file.st_dev && archive.st_ino == file.st_ino;
  if (same) return add_->OldArchive();
  return data;
}

}  // namespace tobrak
