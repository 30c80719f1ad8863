// ArchiveFile: the few operations the archive library needs of an open file, so that it calls no system's
// file functions itself; each program gives it its own system's calls.
#ifndef TOBRAK_ARCHIVE_FILE_H
#define TOBRAK_ARCHIVE_FILE_H

#include <cstddef>
#include <cstdint>

namespace tobrak {

class ArchiveFile {
public:
  virtual ~ArchiveFile() = default;
  // Reads up to size bytes at offset, fewer only at the end of the file; -1 on a read error.
  virtual long long ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
  // Writes all size bytes at offset; false if they could not all be written (a full disk, for one).
  virtual bool WriteAt(uint64_t offset, const void* bytes, size_t size) = 0;
  virtual bool GetSize(uint64_t* size) = 0;
};

// Exactly size bytes at offset, or false.
bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size);

}  // namespace tobrak

#endif
