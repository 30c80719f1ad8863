// Building a file beside its target and renaming it into place, with its data on disk first.
#include "programs/tobrak/replacement_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "programs/tobrak/file_io.h"

namespace tobrak {
namespace {

constexpr uint64_t kWritebackPiece = uint64_t(1) << 20;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a completed rename survive a crash; file systems that cannot sync a directory are left as they are.
void SyncDirectoryOf(const std::string& path) {
  int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

mode_t CreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacementFile::Create(const std::string& target) {
  Discard();
  target_ = target;
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved) != nullptr) target_ = resolved;
  std::vector<char> name(target_.begin(), target_.end());
  const char suffix[] = ".XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = name.data();
  size_ = 0;
  writebackStart_ = 0;
  return true;
}

bool ReplacementFile::Append(const void* bytes, size_t size) {
  if (!WriteExactly(fd_, size_, bytes, size)) return false;
  size_ += size;
  StartWriteback();
  return true;
}

// Starts writing each megabyte to disk as it is complete, so that the flush at the end waits for little.
void ReplacementFile::StartWriteback() {
#if defined(SYNC_FILE_RANGE_WRITE)
  if (size_ - writebackStart_ < kWritebackPiece) return;
  sync_file_range(fd_, off_t(writebackStart_), off_t(size_ - writebackStart_), SYNC_FILE_RANGE_WRITE);
  writebackStart_ = size_;
#endif
}

long long ReplacementFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  return ReadUpTo(fd_, offset, buffer, size);
}

bool ReplacementFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
  if (!WriteExactly(fd_, offset, bytes, size)) return false;
  if (offset + size > size_) size_ = offset + size;
  return true;
}

bool ReplacementFile::AppendFrom(int fd, uint64_t offset, uint64_t size, bool* readFailed) {
  std::vector<char> buffer(size < (uint64_t(1) << 20) ? size_t(size) : size_t(1) << 20);
  *readFailed = false;
  while (size > 0) {
    size_t chunk = size < buffer.size() ? size_t(size) : buffer.size();
    if (!ReadExactly(fd, offset, buffer.data(), chunk)) {
      *readFailed = true;
      return false;
    }
    if (!Append(buffer.data(), chunk)) return false;
    offset += chunk;
    size -= chunk;
  }
  return true;
}

bool ReplacementFile::Flush() { return fsync(fd_) == 0; }

bool ReplacementFile::Replace(int original) {
  struct stat status;
  if (fstat(original, &status) != 0) return false;
  // Ownership is kept where the user may give it away, else the new file stays the user's and loses any
  // set-id bits. The mode is set after the owner, as changing the owner clears set-id bits.
  bool sameOwner = fchown(fd_, status.st_uid, status.st_gid) == 0;
  if (fchmod(fd_, status.st_mode & (sameOwner ? 07777 : 0777)) != 0 || !Flush()) return false;
  if (close(fd_) != 0) {
    fd_ = -1;
    return false;
  }
  fd_ = -1;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  SyncDirectoryOf(target_);
  return true;
}

bool ReplacementFile::Install() {
  if (fchmod(fd_, CreationMode()) != 0 || !Flush()) return false;
  if (close(fd_) != 0) {
    fd_ = -1;
    return false;
  }
  fd_ = -1;
  int result = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    // File systems without the no-replace rename: a hard link refuses an existing name as well.
    result = link(temporary_.c_str(), target_.c_str());
  }
  if (result != 0) return false;
  if (access(temporary_.c_str(), F_OK) == 0) unlink(temporary_.c_str());
  temporary_.clear();
  SyncDirectoryOf(target_);
  return true;
}

}  // namespace tobrak
