// The parse that runs on every processor: rows of four 64-bit words made with SSE2, which x86-64 always has;
// elsewhere the one-candidate-at-a-time search.
#include "tobrak/pack_variants.h"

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

}  // namespace

uint32_t ParsePortable(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items) {
  ItemSink sink(*items);
  auto near = [&](uint32_t p) { return SearchNear(in, n, p); };
  auto wide = [&](uint32_t p, uint32_t end) { return ParseWide(in, n, p, end, sink); };
  uint32_t p = ParseWith(in, n, from, stop, sink, near, wide);
  *items = sink.At();
  return p;
}

}  // namespace tobrak
