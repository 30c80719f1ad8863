// PackBlock entry: picks the widest compare the processor offers; SSE2 is always there on x86-64.
#include "tobrak/pack_block.h"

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

uint32_t PackPortable(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackRowsAhead<RowsSse2>(n, input, area);
}
#else
// Without vector compares every position takes the one-candidate-at-a-time search.
uint32_t PackPortable(uint32_t n, const uint8_t* input, uint8_t* area) { return PackOneByOne(n, input, area); }
#endif

}  // namespace

uint32_t PackBlockPortable(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackPortable(n, input, area);
}

uint32_t PackBlock(uint32_t n, const uint8_t* input, uint8_t* area) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return PackBlockAvx2(n, input, area);
#endif
  return PackBlockPortable(n, input, area);
}

}  // namespace tobrak
