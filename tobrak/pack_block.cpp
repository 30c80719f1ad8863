// PackBlock over memory, and the choice of the widest parse the processor offers; SSE2 is always there on
// x86-64.
#include "tobrak/pack_block.h"

#include <cstring>

#include "tobrak/pack_variants.h"
#include "tobrak/stream_packer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tobrak/pack_rows_ahead.h"

namespace tobrak {
namespace {

#if defined(__SSE2__)
inline uint64_t Equal64(const uint8_t* at, __m128i x) {
  uint64_t word = 0;
  for (int part = 0; part < 4; ++part) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    word |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, x)))) << 16 * part;
  }
  return word;
}

struct RowsSse2 : WordRows {
  [[gnu::always_inline]] static Row Of(const uint8_t* window, uint8_t x) {
    __m128i b = _mm_set1_epi8(char(x));
    return Row{Equal64(window, b), Equal64(window + 64, b), Equal64(window + 128, b), Equal64(window + 192, b)};
  }
};

uint32_t ParseWide(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items) {
  return ParseRowsAhead<RowsSse2>(in, n, p, stop, items);
}

Match SearchNear(const uint8_t* in, uint32_t n, uint32_t p) { return SearchByRows<RowsSse2>(in, n, p); }
#else
// Without vector compares every position takes the one-candidate-at-a-time search.
uint32_t ParseWide(const uint8_t*, uint32_t, uint32_t p, uint32_t, ItemSink&) { return p; }

Match SearchNear(const uint8_t* in, uint32_t n, uint32_t p) { return SearchOneByOne(in, n, p); }
#endif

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

uint32_t ParsePortable(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items) {
  ItemSink sink(*items);
  auto near = [&](uint32_t p) { return SearchNear(in, n, p); };
  auto wide = [&](uint32_t p, uint32_t end) { return ParseWide(in, n, p, end, sink); };
  uint32_t p = ParseWith(in, n, from, stop, sink, near, wide);
  *items = sink.At();
  return p;
}

ParseFunction BestParse() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return ParseAvx2;
#endif
  return ParsePortable;
}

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
