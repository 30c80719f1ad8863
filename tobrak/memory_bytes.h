// MemoryInput and MemoryOutput: a packer's input read in place from memory, and its stream written into memory.
#ifndef TOBRAK_MEMORY_BYTES_H
#define TOBRAK_MEMORY_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tobrak/byte_source.h"

namespace tobrak {

class MemoryInput : public ByteSource {
public:
  explicit MemoryInput(const uint8_t* bytes) : bytes_(bytes) {}
  const uint8_t* Fetch(uint64_t offset, uint32_t, uint8_t*) override { return bytes_ + offset; }

private:
  const uint8_t* bytes_;
};

// Writes from `at` on; the memory must hold all that comes.
class MemoryOutput : public ByteSink {
public:
  explicit MemoryOutput(uint8_t* at) : at_(at) {}
  bool Write(const uint8_t* bytes, size_t size) override {
    std::memcpy(at_, bytes, size);
    at_ += size;
    return true;
  }

private:
  uint8_t* at_;
};

}  // namespace tobrak

#endif
