// Positional reads and writes that retry partial transfers and interrupted calls.
#include "programs/tobrak/file_io.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tobrak {

namespace {
// Upper limit of a single call; larger transfers go round the loop again.
constexpr size_t kMaxTransfer = size_t(1) << 30;
}

// pread takes its own offset and leaves the descriptor's file position alone, so threads can read
// through one descriptor at the same time.
long long ReadUpTo(int fd, uint64_t offset, void* buffer, size_t size) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    size_t want = size - done < kMaxTransfer ? size - done : kMaxTransfer;
    ssize_t got = pread(fd, at + done, want, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += size_t(got);
  }
  return (long long)done;
}

// A file that ends early gives a smaller count and an error gives -1, so both compare unequal. A
// size of 0 succeeds without a read.
bool ReadExactly(int fd, uint64_t offset, void* buffer, size_t size) {
  return ReadUpTo(fd, offset, buffer, size) == (long long)size;
}

bool WriteExactly(int fd, uint64_t offset, const void* buffer, size_t size) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < size) {
    size_t want = size - done < kMaxTransfer ? size - done : kMaxTransfer;
    ssize_t put = pwrite(fd, at + done, want, off_t(offset + done));
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, since retrying it could loop forever.
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

bool IsRegularFile(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace tobrak
