// UnpackBlock: turns a PackedBlock back into the bytes that were packed, refusing damaged blocks.
#ifndef TOBRAK_UNPACK_BLOCK_H
#define TOBRAK_UNPACK_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tobrak/packed_header.h"

namespace tobrak {

// Unpacks the stream of packedLength bytes into out, which receives unpackedLength bytes.
// False if the stream ends early or a match reaches back before the start of the output.
bool UnpackStream(const uint8_t* stream, uint32_t packedLength, uint8_t* out, uint32_t unpackedLength);

// Header check and unpacking of a whole block into data.
bool UnpackBlock(const uint8_t* block, size_t size, std::vector<uint8_t>* data);

}  // namespace tobrak

#endif
