// Building a file beside its name and linking it into place, with its data on disk first.
#include "programs/tobrak/replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "programs/tobrak/file_io.h"
#include "programs/tobrak/posix_file.h"

namespace tobrak {
namespace {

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
  std::vector<char> name(target_.begin(), target_.end());
  const char suffix[] = ".XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = name.data();
  size_ = 0;
  return true;
}

bool ReplacementFile::Append(const void* bytes, size_t size) {
  if (!WriteExactly(fd_, size_, bytes, size)) return false;
  size_ += size;
  return true;
}

bool ReplacementFile::Install() {
  if (fchmod(fd_, CreationMode()) != 0 || fsync(fd_) != 0) return false;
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
  PosixFolder().Flush(target_.c_str());
  return true;
}

}  // namespace tobrak
