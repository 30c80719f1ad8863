// PackBlock entry: picks the widest compare the processor offers; SSE2 is always there on x86-64.
#include "pack_block.h"

#include "pack_variants.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

#include "pack_stream.h"

namespace tobrak {
namespace {

#if defined(__SSE2__)
struct Eq64Sse2 {
  static uint64_t Mask(const uint8_t* a, uint8_t x) {
    __m128i b = _mm_set1_epi8(char(x));
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i));
      mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b)))) << 16 * i;
    }
    return mask;
  }
};
using Eq64Base = Eq64Sse2;
#else
// One byte at a time where no vector compare is available.
struct Eq64Bytes {
  static uint64_t Mask(const uint8_t* a, uint8_t x) {
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= uint64_t(a[i] == x) << i;
    return mask;
  }
};
using Eq64Base = Eq64Bytes;
#endif

}  // namespace

uint32_t PackBlockBaseline(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<Eq64Base>(n, input, area);
}

uint32_t PackBlock(uint32_t n, const uint8_t* input, uint8_t* area) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) return PackBlockAvx2(n, input, area);
#endif
  return PackBlockBaseline(n, input, area);
}

}  // namespace tobrak
