// PosixFile and PosixFolder: the archive library's files and folder by the system's calls.
#ifndef TOBRAK_POSIX_FILE_H
#define TOBRAK_POSIX_FILE_H

#include "tobrak/archive_file.h"

namespace tobrak {

class PosixFile : public ArchiveFile {
public:
  PosixFile() = default;
  explicit PosixFile(int fd) : fd_(fd) {}
  // Takes the open file descriptor fd, closing the one it had.
  void Adopt(int fd) {
    Close();
    fd_ = fd;
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  ~PosixFile() override { Close(); }

  // Opens an existing file for reading and writing and waits until no other run of tobrak has it open so;
  // false if it cannot be opened.
  bool OpenForUpdate(const char* path);
  // Opens an existing ordinary file for reading only and waits until no run of tobrak has it open for
  // update; false if it cannot be opened or is no ordinary file. Its writes fail.
  bool OpenForReading(const char* path);
  void Close();
  int Descriptor() const { return fd_; }

  long long ReadAt(uint64_t offset, void* buffer, size_t size) override;
  bool WriteAt(uint64_t offset, const void* bytes, size_t size) override;
  bool GetSize(uint64_t* size) override;
  bool SetSize(uint64_t size) override;
  bool Flush() override;

private:
  int fd_ = -1;
  uint64_t unsentFrom_ = UINT64_MAX;  // written bytes from here on may not be on their way to the disk yet
};

class PosixFolder : public ArchiveFolder {
public:
  ArchiveFile* OpenToRead(const char* path, bool* missing) override;
  ArchiveFile* Create(const char* path) override;
  void Close(ArchiveFile* file) override;
  bool Remove(const char* path) override;
  bool Flush(const char* path) override;

private:
  PosixFile lent_;
};

}  // namespace tobrak

#endif
