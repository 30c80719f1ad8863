// ArchiveFile: the few operations the archive library needs of an open file, so that it calls no system's
// file functions itself; each program gives it its own system's calls.
#ifndef TOBRAK_ARCHIVE_FILE_H
#define TOBRAK_ARCHIVE_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tobrak {

class ArchiveFile {
public:
  virtual ~ArchiveFile() = default;
  // Reads up to size bytes at offset, fewer only at the end of the file; -1 on a read error.
  virtual long long ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
  // Writes all size bytes at offset; false if they could not all be written (a full disk, for one).
  virtual bool WriteAt(uint64_t offset, const void* bytes, size_t size) = 0;
  virtual bool GetSize(uint64_t* size) = 0;
  // Cuts the file to size bytes, or lengthens it with zeros.
  virtual bool SetSize(uint64_t size) = 0;
  // Returns once the file's bytes are on the disk, so that they survive a crash.
  virtual bool Flush() = 0;
};

// The folder that holds an archive, as far as the journal of an add needs it.
class ArchiveFolder {
public:
  virtual ~ArchiveFolder() = default;
  // Opens an existing file for reading; nullptr if it cannot be opened, with missing set if there is none
  // to act on: no file, no ordinary file, or one that another run has open from Create.
  virtual std::unique_ptr<ArchiveFile> OpenToRead(const std::string& path, bool* missing) = 0;
  // Creates a new file for writing, kept from other runs' OpenToRead while it is open; nullptr if a file of
  // that name exists or it cannot be created.
  virtual std::unique_ptr<ArchiveFile> Create(const std::string& path) = 0;
  virtual bool Remove(const std::string& path) = 0;
  // Returns once the files created and removed in the folder that holds path stay so after a crash.
  virtual bool Flush(const std::string& path) = 0;
};

// Exactly size bytes at offset, or false.
bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size);

}  // namespace tobrak

#endif
