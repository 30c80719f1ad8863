// PackBlock: the stream packer run over memory, the input read in place and the stream written behind the
// block's header.
#include "tobrak/pack_block.h"

#include "tobrak/memory_bytes.h"
#include "tobrak/pack_variants.h"
#include "tobrak/stream_packer.h"

namespace tobrak {
namespace {

PackOptions WithParse(ParseFunction parse) {
  PackOptions options = DefaultPackOptions();
  options.parse = parse;
  return options;
}

}  // namespace

uint32_t PackBlockWith(uint32_t n, const uint8_t* input, uint8_t* area, const PackOptions& options) {
  MemoryInput in(input);
  // The stream goes behind the space for the header, which is filled in last because it holds the
  // stream's length.
  MemoryOutput out(area + kPackedHeaderSize);
  uint32_t packedLength = uint32_t(PackStream(n, in, out, options).packedLength);
  EncodePackedHeader(packedLength, n, area);
  return packedLength;
}

uint32_t PackBlockPortable(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, WithParse(ParsePortable));
}

#if defined(__x86_64__)
// Unlike BestParse this tests nothing, so the caller must know that the processor has AVX2.
uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, WithParse(ParseAvx2));
}
#endif

uint32_t PackBlock(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, DefaultPackOptions());
}

}  // namespace tobrak
