// PackBlock: the greedy 256-byte-window packer that produces a PackedBlock (8-byte header and stream).
#ifndef TOBRAK_PACK_BLOCK_H
#define TOBRAK_PACK_BLOCK_H

#include <cstdint>

namespace tobrak {

struct PackOptions;

constexpr uint32_t kPackedHeaderSize = 8;

// The largest PackedBlock (header included) that n input bytes can give: n + 2 * floor(n / 16) + 11.
constexpr uint64_t PackedBlockBound(uint64_t n) { return n + 2 * (n / 16) + 11; }

// Writes the 8-byte header of a PackedBlock at `at`.
void EncodePackedHeader(uint32_t packedLength, uint32_t unpackedLength, uint8_t* at);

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
