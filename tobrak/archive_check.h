// The one check of an archive against its file, shared by the reader, the writer and both programs: header,
// directory, the bytes after it, and every entry. Freestanding: the directory is read in pieces through the
// caller's buffer, so it may be larger than the memory a program has.
#ifndef TOBRAK_ARCHIVE_CHECK_H
#define TOBRAK_ARCHIVE_CHECK_H

#include <stdint.h>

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

// What both programs say of a status other than kOk, so that they fail alike.
const char* StatusMessage(ArchiveStatus status);

// An archive as its header describes it, checked against its file.
struct ArchiveSummary {
  ArchiveHeader header;
  uint64_t fileSize = 0;
  // Some entry is not sound, or bytes other than padding follow the directory: the directory does not
  // describe the whole file, and an add would drop or overwrite what it misses.
  bool damaged = false;
};

// The directory records of an archive, read from its file as many at a time as the buffer holds (at least
// one record); a record is read once per pass over the directory. The file's directory must not change while
// the reader is used.
class DirectoryReader {
public:
  DirectoryReader(ArchiveFile& file, const ArchiveHeader& header, WorkBuffer buffer)
      : file_(file), header_(header), buffer_(buffer) {}
  // Record index (below entryCount) and whether it is sound: its block lies inside the data area, its flag
  // is 0 or 1, and a packed block's 8-byte header fits the entry's length. kReadFailed if it cannot be read.
  ArchiveStatus Read(uint32_t index, DirectoryEntry* entry, bool* sound);

private:
  ArchiveFile& file_;
  const ArchiveHeader& header_;
  WorkBuffer buffer_;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
};

// Told of every record as the check reads it.
class EntryVisitor {
public:
  virtual ~EntryVisitor() = default;
  virtual void Visit(const DirectoryEntry& entry, bool sound) = 0;
};

// Reads the header and directory of the archive in file and checks them against it. kOk also for a
// damaged archive (summary->damaged), whose sound entries may still be shown; kDamaged when the header or
// the directory itself does not fit the file.
ArchiveStatus CheckArchive(ArchiveFile& file, WorkBuffer buffer, ArchiveSummary* summary,
                           EntryVisitor* visitor = nullptr);

}  // namespace tobrak

#endif
