// PackBlock variant comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "pack_variants.h"
#include "pack_stream.h"

namespace tobrak {
namespace {

inline uint64_t Equal64(const uint8_t* at, __m256i x) {
  __m256i lo = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), x);
  __m256i hi = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)), x);
  return uint64_t(uint32_t(_mm256_movemask_epi8(hi))) << 32 | uint32_t(_mm256_movemask_epi8(lo));
}

struct CompareAvx2 {
  static Row Of(const uint8_t* window, uint8_t x) {
    __m256i b = _mm256_set1_epi8(char(x));
    return Row{Equal64(window, b), Equal64(window + 64, b), Equal64(window + 128, b), Equal64(window + 192, b)};
  }
};

}  // namespace

uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<CompareAvx2>(n, input, area);
}

}  // namespace tobrak
