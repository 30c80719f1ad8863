// ArchiveReader: read-only access to a resource archive for the programs that use its resources.
#ifndef TOBRAK_ARCHIVE_READER_H
#define TOBRAK_ARCHIVE_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tobrak/archive_format.h"
#include "tobrak/archive_layout.h"

namespace tobrak {

class ArchiveReader {
public:
  ArchiveReader() = default;
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  ~ArchiveReader();

  // Opens the archive at path and reads its header and directory; an archive whose directory does not
  // describe the file (an entry outside the data area, bytes after the directory) is refused as damaged.
  ArchiveStatus Open(const std::string& path);
  void Close();

  const ArchiveHeader& Header() const { return header_; }
  const std::vector<DirectoryEntry>& Entries() const { return entries_; }

  // Index of the first entry with that name, or -1; names need not be unique.
  long Find(const std::string& name) const;

  // The entry's bytes as stored (for a packed entry, the PackedBlock with its header). Both reads leave the
  // vector empty when they fail.
  ArchiveStatus ReadEntry(size_t index, std::vector<uint8_t>* bytes) const;

  // The entry's data: stored bytes as they are, packed ones unpacked.
  ArchiveStatus ReadResource(size_t index, std::vector<uint8_t>* data) const;

private:
  std::FILE* file_ = nullptr;
  ArchiveHeader header_;
  std::vector<DirectoryEntry> entries_;
};

}  // namespace tobrak

#endif
