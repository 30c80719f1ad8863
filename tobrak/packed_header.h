// The 8-byte header of a PackedBlock, and the check that a block can hold what it announces. Freestanding.
#ifndef TOBRAK_PACKED_HEADER_H
#define TOBRAK_PACKED_HEADER_H

#include <stddef.h>
#include <stdint.h>

namespace tobrak {

struct PackedHeader {
  uint32_t packedLength = 0;
  uint32_t unpackedLength = 0;
};

// Reads the 8-byte header of a block of the given size; false if the block cannot hold what it announces
// (a stream longer than the block, or more output than the stream can code).
bool ReadPackedHeader(const uint8_t* block, size_t size, PackedHeader* header);

}  // namespace tobrak

#endif
