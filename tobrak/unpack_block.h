// UnpackBlock: turns a PackedBlock back into the bytes that were packed, refusing damaged blocks.
#ifndef TOBRAK_UNPACK_BLOCK_H
#define TOBRAK_UNPACK_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tobrak {

struct PackedHeader {
  uint32_t packedLength = 0;
  uint32_t unpackedLength = 0;
};

// Reads the 8-byte header of a block of the given size; false if the block cannot hold what it announces
// (a stream longer than the block, or more output than the stream can code).
bool ReadPackedHeader(const uint8_t* block, size_t size, PackedHeader* header);

// Unpacks the stream of packedLength bytes into out, which receives unpackedLength bytes.
// False if the stream ends early or a match reaches back before the start of the output.
bool UnpackStream(const uint8_t* stream, uint32_t packedLength, uint8_t* out, uint32_t unpackedLength);

// Header check and unpacking of a whole block into data.
bool UnpackBlock(const uint8_t* block, size_t size, std::vector<uint8_t>* data);

}  // namespace tobrak

#endif
