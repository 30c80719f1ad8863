// The one check of an archive against its file, shared by the reader and the writer: header, directory,
// the bytes after it, and every entry.
#ifndef TOBRAK_ARCHIVE_CHECK_H
#define TOBRAK_ARCHIVE_CHECK_H

#include <cstdint>
#include <vector>

#include "tobrak/archive_file.h"
#include "tobrak/archive_format.h"

namespace tobrak {

enum class ArchiveStatus {
  kOk,
  kCannotOpen,   // the file cannot be opened for reading
  kNotArchive,   // it does not begin with "RES0"
  kDamaged,      // header, directory, an entry or a packed block does not fit the file, or bytes other
                 // than padding follow the directory
  kReadFailed,   // the file could not be read
  kWriteFailed,  // the file could not be written
  kTooLarge,     // the archive would outgrow the format's 32-bit offsets
  kNoSuchEntry,  // index past the directory, or no entry of that name
  kNoMemory,
};

// An archive as its header and directory describe it.
struct ArchiveLayout {
  ArchiveHeader header;
  std::vector<DirectoryEntry> entries;
  // Per entry: its block lies inside the data area, its flag is 0 or 1, and a packed block's 8-byte header
  // fits the entry's length.
  std::vector<bool> sound;
  uint64_t fileSize = 0;
  // Some entry is not sound, or bytes other than padding follow the directory: the directory does not
  // describe the whole file, and an add would drop or overwrite what it misses.
  bool damaged = false;
};

// Reads the header and directory of the archive in file and checks them against it. kOk also for a
// damaged archive (layout->damaged), whose sound entries may still be shown; kDamaged when the header or
// the directory itself does not fit the file.
ArchiveStatus ReadArchive(ArchiveFile& file, ArchiveLayout* layout);

}  // namespace tobrak

#endif
