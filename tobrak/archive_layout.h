// ArchiveLayout: an archive's header and its whole directory in memory, checked against the file, for the
// host programs that show or look up entries.
#ifndef TOBRAK_ARCHIVE_LAYOUT_H
#define TOBRAK_ARCHIVE_LAYOUT_H

#include <vector>

#include "tobrak/archive_check.h"

namespace tobrak {

struct ArchiveLayout : ArchiveSummary {
  std::vector<DirectoryEntry> entries;
  // Per entry: whether it is sound (DirectoryReader::Read).
  std::vector<bool> sound;
};

// CheckArchive, keeping every record; kNoMemory when the directory does not fit in memory.
ArchiveStatus ReadArchive(ArchiveFile& file, ArchiveLayout* layout);

}  // namespace tobrak

#endif
