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

}  // namespace

const char* ArchiveMessage(ArchiveStatus status) {
  switch (status) {
  case ArchiveStatus::kNotArchive: return "This is not resource file!";
  case ArchiveStatus::kDamaged: return "Damaged resource file!";
  case ArchiveStatus::kWriteFailed: return "Cannot write resource file!";
  case ArchiveStatus::kTooLarge: return "Resource file too large!";
  case ArchiveStatus::kNoMemory: return "Not enough memory!";
  default: return "Cannot read resource file!";
  }
}

void ResourceArchive::OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use) {
  if (!file_.OpenForUpdate(path.c_str())) {
    std::printf("Creating resource: %s\n", shownName.c_str());
    CreateEmptyArchive(path);
    if (!file_.OpenForUpdate(path.c_str())) throw FatalError("Cannot create resource!");
  }
  char resolved[PATH_MAX];
  path_ = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  ArchiveStatus status = RecoverArchive(folder_, path_, file_);
  RemoveLeftoverCopies(path_);
  if (status == ArchiveStatus::kOk) status = ReadArchive(file_, &layout_);
  if (status != ArchiveStatus::kOk) throw FatalError(ArchiveMessage(status));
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
  add_.reset(new ArchiveAdd(folder_, path_, file_, layout_));
  ArchiveStatus status = add_->Begin(leastLength);
  if (status != ArchiveStatus::kOk) throw FatalError(ArchiveMessage(status));
  return add_->Writer();
}

void ResourceArchive::Complete(uint8_t flag, const std::string& name) {
  ArchiveStatus status = add_->Complete(flag, name);
  if (status != ArchiveStatus::kOk) throw FatalError(ArchiveMessage(status));
}

PackInput& ResourceArchive::DataInput(DataFile& data) {
  struct stat archive, file;
  bool same = fstat(file_.Descriptor(), &archive) == 0 && fstat(data.Descriptor(), &file) == 0 &&
              archive.st_dev == file.st_dev && archive.st_ino == file.st_ino;
  if (same) return add_->OldArchive();
  return data;
}

}  // namespace tobrak
