// PackBlock: the greedy 256-byte-window packer that produces a PackedBlock (8-byte header and stream).
#ifndef TOBRAK_PACK_BLOCK_H
#define TOBRAK_PACK_BLOCK_H

#include <cstdint>

#include "tobrak/packed_header.h"

namespace tobrak {

struct PackOptions;

// Packs the n bytes at input into area, which must hold PackedBlockBound(n) bytes.
// Writes the header and the stream at the start of area and returns packedLength (the stream's length).
uint32_t PackBlock(uint32_t n, const uint8_t* input, uint8_t* area);

// PackBlock with the given options (stream_packer.h).
uint32_t PackBlockWith(uint32_t n, const uint8_t* input, uint8_t* area, const PackOptions& options);

// PackBlock with one parse variant each (pack_variants.h): the same bytes.
uint32_t PackBlockPortable(uint32_t n, const uint8_t* input, uint8_t* area);
#if defined(__x86_64__)
uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area);  // only where the processor has AVX2
#endif

}  // namespace tobrak

#endif
