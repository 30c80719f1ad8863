// The 8-byte header of a PackedBlock, the largest block an input can give, and the check that a block can hold
// what it announces. Freestanding.
#ifndef TOBRAK_PACKED_HEADER_H
#define TOBRAK_PACKED_HEADER_H

#include <stddef.h>
#include <stdint.h>

namespace tobrak {

constexpr uint32_t kPackedHeaderSize = 8;

// The largest PackedBlock (header included) that n input bytes can give: n + 2 * floor(n / 16) + 11.
constexpr uint64_t PackedBlockBound(uint64_t n) { return n + 2 * (n / 16) + 11; }

// Writes the 8-byte header of a PackedBlock at `at`.
void EncodePackedHeader(uint32_t packedLength, uint32_t unpackedLength, uint8_t* at);

struct PackedHeader {
  uint32_t packedLength = 0;
  uint32_t unpackedLength = 0;
};

// Reads the 8-byte header of a block of the given size; false if the block cannot hold what it announces
// (a stream longer than the block, or more output than the stream can code).
bool ReadPackedHeader(const uint8_t* block, size_t size, PackedHeader* header);

}  // namespace tobrak

#endif
