// ArchiveFile and ArchiveFolder: the few operations the archive library needs of an open file and of the
// folder that holds an archive, so that it calls no system's file functions itself; each program gives them
// its own system's calls. Freestanding, as the rest of the library's core: TOBRAK.EXE implements them on DOS.
#ifndef TOBRAK_ARCHIVE_FILE_H
#define TOBRAK_ARCHIVE_FILE_H

#include <stddef.h>
#include <stdint.h>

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

// The folder that holds an archive, as far as the journal of an add needs it. It lends one file at a time:
// a file it opens or creates stays valid until Close.
class ArchiveFolder {
public:
  virtual ~ArchiveFolder() = default;
  // Opens an existing file for reading; nullptr if it cannot be opened, with missing set if there is none
  // to act on: no file, no ordinary file, or one that another run has open from Create.
  virtual ArchiveFile* OpenToRead(const char* path, bool* missing) = 0;
  // Creates a new file for reading and writing, kept from other runs' OpenToRead while it is open; nullptr if
  // a file of that name exists or it cannot be created.
  virtual ArchiveFile* Create(const char* path) = 0;
  virtual void Close(ArchiveFile* file) = 0;
  virtual bool Remove(const char* path) = 0;
  // Returns once the files created and removed in the folder that holds path stay so after a crash.
  virtual bool Flush(const char* path) = 0;
  // Whether the folder's file names ignore case, as DOS's do.
  virtual bool NamesIgnoreCase() const { return false; }
};

// Memory the caller lends the library for its reads and writes in pieces; the larger, the fewer the calls.
struct WorkBuffer {
  uint8_t* bytes;
  size_t size;
};

// Exactly size bytes at offset, or false.
bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size);

// Copies size bytes of from at fromOffset to to at toOffset, in pieces through the buffer; false if a read or
// a write fails (readFailed tells which, when given).
bool CopyBytes(ArchiveFile& from, uint64_t fromOffset, ArchiveFile& to, uint64_t toOffset, uint64_t size,
               WorkBuffer buffer, bool* readFailed = nullptr);

}  // namespace tobrak

#endif
