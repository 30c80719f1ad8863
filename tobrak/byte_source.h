// ByteSource and ByteSink: where the library reads the bytes that an add stores or packs, and where a packer
// writes its stream. Freestanding.
#ifndef TOBRAK_BYTE_SOURCE_H
#define TOBRAK_BYTE_SOURCE_H

#include <stddef.h>
#include <stdint.h>

namespace tobrak {

// Fetch may be called from several threads at once.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  // The size bytes at offset: in buffer (which holds size bytes) or elsewhere; nullptr if they cannot be read.
  virtual const uint8_t* Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) = 0;
};

// Takes bytes piece after piece.
class ByteSink {
public:
  virtual ~ByteSink() = default;
  virtual bool Write(const uint8_t* bytes, size_t size) = 0;
};

}  // namespace tobrak

#endif
