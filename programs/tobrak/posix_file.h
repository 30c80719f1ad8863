// PosixFile: an open file descriptor as the archive library's ArchiveFile.
#ifndef TOBRAK_POSIX_FILE_H
#define TOBRAK_POSIX_FILE_H

#include "tobrak/archive_file.h"

namespace tobrak {

class PosixFile : public ArchiveFile {
public:
  PosixFile() = default;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile() override { Close(); }

  // Opens an existing file for reading and writing; false if that is not possible.
  bool OpenForUpdate(const char* path);
  void Close();
  int Descriptor() const { return fd_; }

  long long ReadAt(uint64_t offset, void* buffer, size_t size) override;
  bool WriteAt(uint64_t offset, const void* bytes, size_t size) override;
  bool GetSize(uint64_t* size) override;

private:
  int fd_ = -1;
};

}  // namespace tobrak

#endif
