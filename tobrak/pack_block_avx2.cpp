// PackBlock variant comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "pack_variants.h"
#include "pack_stream.h"

namespace tobrak {
namespace {

// Rows kept in one vector register, so that a literal test is one instruction and rows do not crowd the
// general registers. The compare results are packed to bits inside the vector unit: each 8 compared bytes
// become one byte, so window byte 32k + 8L + b (the candidate at distance 256 - that) is bit b of byte
// 8L + k of the row.
struct RowsAvx2 {
  using Row = __m256i;

  [[gnu::always_inline]] static Row Of(const uint8_t* window, uint8_t x) {
    const __m256i weights = _mm256_set1_epi64x(0x8040201008040201);
    const __m256i zero = _mm256_setzero_si256();
    __m256i b = _mm256_set1_epi8(char(x));
    auto part = [&](int k) {
      __m256i equal = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 32 * k)), b);
      return _mm256_sad_epu8(_mm256_and_si256(equal, weights), zero);
    };
    __m256i k01 = _mm256_or_si256(part(0), _mm256_slli_epi64(part(1), 8));
    __m256i k23 = _mm256_or_si256(part(2), _mm256_slli_epi64(part(3), 8));
    __m256i k45 = _mm256_or_si256(part(4), _mm256_slli_epi64(part(5), 8));
    __m256i k67 = _mm256_or_si256(part(6), _mm256_slli_epi64(part(7), 8));
    __m256i k03 = _mm256_or_si256(k01, _mm256_slli_epi64(k23, 16));
    __m256i k47 = _mm256_or_si256(k45, _mm256_slli_epi64(k67, 16));
    return _mm256_or_si256(k03, _mm256_slli_epi64(k47, 32));
  }

  static bool Disjoint(Row a, Row b) { return _mm256_testz_si256(a, b) != 0; }

  static Row Intersect(Row a, Row b) { return _mm256_and_si256(a, b); }

  // Puts the bytes in window order (byte i then holds window bytes 8i to 8i + 7); the lowest set bit is the
  // farthest member.
  static uint32_t Farthest(Row row) {
    const __m256i byGroup = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    const __m256i inOrder = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    __m256i ordered = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(_mm256_shuffle_epi8(row, byGroup), 0xD8), inOrder);
    uint32_t zeroBytes = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(ordered, _mm256_setzero_si256())));
    uint32_t i = uint32_t(__builtin_ctz(~zeroBytes));
    alignas(32) uint8_t bytes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), ordered);
    return kWindow - (8 * i + uint32_t(__builtin_ctz(bytes[i])));
  }
};

}  // namespace

uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<RowsAvx2>(n, input, area);
}

}  // namespace tobrak
