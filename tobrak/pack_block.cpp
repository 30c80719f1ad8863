// PackBlock: the stream packer run over memory, the input read in place and the stream written behind the
// block's header.
#include "tobrak/pack_block.h"

#include <cstring>

#include "tobrak/pack_variants.h"
#include "tobrak/stream_packer.h"

namespace tobrak {
namespace {

class MemoryInput : public PackInput {
public:
  explicit MemoryInput(const uint8_t* bytes) : bytes_(bytes) {}
  const uint8_t* Fetch(uint64_t offset, uint32_t, uint8_t*) override { return bytes_ + offset; }

private:
  const uint8_t* bytes_;
};

class MemoryOutput : public PackOutput {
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

PackOptions WithParse(ParseFunction parse) {
  PackOptions options = DefaultPackOptions();
  options.parse = parse;
  return options;
}

}  // namespace

uint32_t PackBlockWith(uint32_t n, const uint8_t* input, uint8_t* area, const PackOptions& options) {
  MemoryInput in(input);
  MemoryOutput out(area + kPackedHeaderSize);
  uint32_t packedLength = uint32_t(PackStream(n, in, out, options).packedLength);
  EncodePackedHeader(packedLength, n, area);
  return packedLength;
}

void EncodePackedHeader(uint32_t packedLength, uint32_t unpackedLength, uint8_t* at) {
  for (int i = 0; i < 4; ++i) {
    at[i] = uint8_t(packedLength >> 8 * i);
    at[4 + i] = uint8_t(unpackedLength >> 8 * i);
  }
}

uint32_t PackBlockPortable(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, WithParse(ParsePortable));
}

#if defined(__x86_64__)
uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, WithParse(ParseAvx2));
}
#endif

uint32_t PackBlock(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackBlockWith(n, input, area, DefaultPackOptions());
}

}  // namespace tobrak
