// Opening the file to add and reading it where the caller asks.
#include "programs/tobrak/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "programs/tobrak/fatal_error.h"
#include "programs/tobrak/file_io.h"

namespace tobrak {

DataFile::~DataFile() {
  if (fd_ >= 0) close(fd_);
}

bool DataFile::Open(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not wait for a writer
  if (fd_ < 0) return false;
  off_t end = lseek(fd_, 0, SEEK_END);
  if (end < 0 || !IsRegularFile(fd_)) throw FatalError("Cannot read data file!");
  if (uint64_t(end) > UINT32_MAX) throw FatalError("Resource file too large!");
  size_ = uint32_t(end);
  return true;
}

const uint8_t* DataFile::Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) {
  return ReadExactly(fd_, offset, buffer, size) ? buffer : nullptr;
}

}  // namespace tobrak
