// PackBlock variant comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "pack_variants.h"
#include "pack_stream.h"

namespace tobrak {
namespace {

struct Eq64Avx2 {
  static uint64_t Mask(const uint8_t* a, uint8_t x) {
    __m256i b = _mm256_set1_epi8(char(x));
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32));
    uint32_t maskLo = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, b)));
    uint32_t maskHi = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, b)));
    return uint64_t(maskHi) << 32 | maskLo;
  }
};

}  // namespace

uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<Eq64Avx2>(n, input, area);
}

}  // namespace tobrak
