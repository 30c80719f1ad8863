// The archive library's file operations by the system's calls.
#include "programs/tobrak/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "programs/tobrak/file_io.h"

namespace tobrak {

bool PosixFile::OpenForUpdate(const char* path) {
  Close();
  fd_ = open(path, O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

void PosixFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

long long PosixFile::ReadAt(uint64_t offset, void* buffer, size_t size) { return ReadUpTo(fd_, offset, buffer, size); }

bool PosixFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
  return WriteExactly(fd_, offset, bytes, size);
}

bool PosixFile::GetSize(uint64_t* size) {
  struct stat status;
  if (fstat(fd_, &status) != 0) return false;
  *size = uint64_t(status.st_size);
  return true;
}

}  // namespace tobrak
