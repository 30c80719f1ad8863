// DataFile: the file an add command stores or packs, opened and checked, then read in pieces (by the
// packer's threads too).
#ifndef TOBRAK_DATA_FILE_H
#define TOBRAK_DATA_FILE_H

#include <cstdint>
#include <string>

#include "tobrak/stream_packer.h"

namespace tobrak {

class DataFile : public PackInput {
public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile() override;

  // Opens the file at path and takes its size; false if it cannot be opened. Throws FatalError when it is
  // no ordinary file or cannot be read, or is too large for an archive.
  bool Open(const std::string& path);

  int Descriptor() const { return fd_; }
  uint32_t Size() const { return size_; }

  const uint8_t* Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) override;

private:
  int fd_ = -1;
  uint32_t size_ = 0;
};

}  // namespace tobrak

#endif
