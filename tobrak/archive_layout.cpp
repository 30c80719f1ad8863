// The directory kept as the check reads it.
#include "tobrak/archive_layout.h"

#include <new>

namespace tobrak {
namespace {

class KeepEntries : public EntryVisitor {
public:
  explicit KeepEntries(ArchiveLayout& layout) : layout_(layout) {}
  void Visit(const DirectoryEntry& entry, bool sound) override {
    // Both vectors grow together, so sound[i] speaks of entries[i].
    layout_.entries.push_back(entry);
    layout_.sound.push_back(sound);
  }

private:
  ArchiveLayout& layout_;
};

constexpr size_t kDirectoryPiece = size_t(1) << 16;

}  // namespace

ArchiveStatus ReadArchive(ArchiveFile& file, ArchiveLayout* layout) {
  *layout = ArchiveLayout();
  try {
    std::vector<uint8_t> buffer(kDirectoryPiece);
    KeepEntries keep(*layout);
    // The layout is itself the ArchiveSummary that the check fills, while keep appends the records
    // to the same object.
    ArchiveStatus status = CheckArchive(file, WorkBuffer{buffer.data(), buffer.size()}, layout, &keep);
    // Records visited before a failure are dropped, so the caller gets an empty layout with the
    // error.
    if (status != ArchiveStatus::kOk) *layout = ArchiveLayout();
    return status;
  } catch (const std::bad_alloc&) {
    *layout = ArchiveLayout();
    return ArchiveStatus::kNoMemory;
  }
}

}  // namespace tobrak
