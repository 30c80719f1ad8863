// Finding and removing the unfinished copies of an archive that earlier versions of tobrak left behind.
#include "programs/tobrak/leftover_copies.h"

#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tobrak {
namespace {

constexpr time_t kUnchangedFor = 60 * 60;
constexpr size_t kSuffixLength = 7;  // ".XXXXXX", as mkstemp fills it

bool IsCopyName(const std::string& name, const std::string& archiveName) {
  // The length test comes first, so the dot and the six characters after it exist when they are
  // read. For "A.RES", the 12-character "A.RES.x7Kq2Z" passes and "A.RES.TBJ" fails on its length.
  if (name.size() != archiveName.size() + kSuffixLength || name.compare(0, archiveName.size(), archiveName) != 0 ||
      name[archiveName.size()] != '.')
    return false;
  for (size_t i = archiveName.size() + 1; i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool LooksLikeCopy(int folder, const std::string& name, time_t now) {
  struct stat status;
  // Looks at a symbolic link itself, not its target, so the test for an ordinary file below
  // rejects it.
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(status.st_mode) || status.st_uid != geteuid() || status.st_nlink != 1 ||
      status.st_mtime > now - kUnchangedFor)
    return false;
  // An empty file has no first bytes to compare, so owner, link count and age decide alone.
  if (status.st_size == 0) return true;
  // The name may stand for something else since the check above: a link makes the open fail, and a
  // FIFO does not block it.
  int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  bool archive = read(fd, magic, sizeof magic) == ssize_t(sizeof magic) && std::memcmp(magic, "RES0", 4) == 0;
  close(fd);
  return archive;
}

}  // namespace

void RemoveLeftoverCopies(const std::string& archivePath) {
  size_t slash = archivePath.rfind('/');
  // "A.RES" gives ".", "/A.RES" gives "/" and "/d/A.RES" gives "/d".
  std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : archivePath.substr(0, slash);
  std::string archiveName = slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
  DIR* folder = opendir(folderPath.c_str());
  if (folder == nullptr) return;
  time_t now = std::time(nullptr);
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (IsCopyName(name, archiveName) && LooksLikeCopy(dirfd(folder), name, now))
      unlinkat(dirfd(folder), name.c_str(), 0);
  }
  // Also closes the descriptor that dirfd returned.
  closedir(folder);
}

}  // namespace tobrak
