// The archive library's file and folder operations by the system's calls.
#include "programs/tobrak/posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "programs/tobrak/file_io.h"

namespace tobrak {
namespace {

constexpr uint64_t kWritebackPiece = uint64_t(1) << 20;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PosixFile::OpenForUpdate(const char* path) {
  Close();
  fd_ = open(path, O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return false;
  // Two runs on one archive take turns: an add in place must not meet another, nor its journal be taken
  // for that of a run that was stopped. File systems without locks go without.
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  return true;
}

bool PosixFile::OpenForReading(const char* path) {
  Close();
  fd_ = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not keep the run waiting for a writer
  if (fd_ >= 0 && !IsRegularFile(fd_)) Close();
  if (fd_ < 0) return false;
  while (flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
  }
  return true;
}

void PosixFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

long long PosixFile::ReadAt(uint64_t offset, void* buffer, size_t size) { return ReadUpTo(fd_, offset, buffer, size); }

// Each megabyte written starts on its way to the disk at once, so that the flush at the end waits for little.
bool PosixFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
  if (!WriteExactly(fd_, offset, bytes, size)) return false;
  if (offset < unsentFrom_) unsentFrom_ = offset;
#if defined(SYNC_FILE_RANGE_WRITE)
  uint64_t end = offset + size;
  if (end >= unsentFrom_ + kWritebackPiece) {
    sync_file_range(fd_, off_t(unsentFrom_), off_t(end - unsentFrom_), SYNC_FILE_RANGE_WRITE);
    unsentFrom_ = end;
  }
#endif
  return true;
}

bool PosixFile::GetSize(uint64_t* size) {
  struct stat status;
  if (fstat(fd_, &status) != 0) return false;
  *size = uint64_t(status.st_size);
  return true;
}

bool PosixFile::SetSize(uint64_t size) {
  while (ftruncate(fd_, off_t(size)) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool PosixFile::Flush() {
  unsentFrom_ = UINT64_MAX;
  return fsync(fd_) == 0;
}

ArchiveFile* PosixFolder::OpenToRead(const char* path, bool* missing) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  *missing = fd < 0 && errno == ENOENT;
  // No ordinary file, or one that a run working on it holds: not this run's to act on.
  if (fd >= 0 && (!IsRegularFile(fd) || (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK))) {
    close(fd);
    fd = -1;
    *missing = true;
  }
  if (fd < 0) return nullptr;
  lent_.Adopt(fd);
  return &lent_;
}

ArchiveFile* PosixFolder::Create(const char* path) {
  int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  flock(fd, LOCK_EX | LOCK_NB);  // new, so no other run holds it; file systems without locks go without
  lent_.Adopt(fd);
  return &lent_;
}

void PosixFolder::Close(ArchiveFile*) { lent_.Close(); }

bool PosixFolder::Remove(const char* path) { return unlink(path) == 0 || errno == ENOENT; }

// File systems that cannot flush a folder are left as they are.
bool PosixFolder::Flush(const char* path) {
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return true;
  bool flushed = fsync(folder) == 0 || errno == EINVAL;
  close(folder);
  return flushed;
}

}  // namespace tobrak
