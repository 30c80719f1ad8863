// PackBlock variant comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "pack_variants.h"
#include "pack_stream.h"

namespace tobrak {
namespace {

// Rows kept in one vector register, so that a literal test is one instruction and rows do not crowd the
// general registers. The 256 compare results are packed to bits inside the vector unit: a saturating pack
// turns each two neighbouring results into the top two bits of a byte, and three shifts and masks gather
// four such pairs into one byte. The window is compared in eight 32-byte parts. In the 16-byte half h of a
// row, byte e < 8 holds parts 0 to 3 in its bit pairs 7-6, 5-4, 3-2 and 1-0: the high bit of a pair for
// byte 16h + 2e + 1 of the part, the low bit for byte 16h + 2e. Byte e >= 8 holds parts 4 to 7 the same
// way, for e - 8.
struct RowsAvx2 {
  using Row = __m256i;

  [[gnu::always_inline]] static Row Of(const uint8_t* window, uint8_t x) {
    __m256i b = _mm256_set1_epi8(char(x));
    auto equal = [&](int k) {
      return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 32 * k)), b);
    };
    __m256i v0 = _mm256_packs_epi16(equal(0), equal(4)), v1 = _mm256_packs_epi16(equal(1), equal(5));
    __m256i v2 = _mm256_packs_epi16(equal(2), equal(6)), v3 = _mm256_packs_epi16(equal(3), equal(7));
    __m256i high = _mm256_or_si256(_mm256_and_si256(v0, _mm256_set1_epi8(char(0xC0))),
                                   _mm256_and_si256(_mm256_srli_epi16(v1, 2), _mm256_set1_epi8(0x30)));
    __m256i low = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v2, 4), _mm256_set1_epi8(0x0C)),
                                  _mm256_and_si256(_mm256_srli_epi16(v3, 6), _mm256_set1_epi8(0x03)));
    return _mm256_or_si256(high, low);
  }

  static bool Disjoint(Row a, Row b) { return _mm256_testz_si256(a, b) != 0; }

  static Row Intersect(Row a, Row b) { return _mm256_and_si256(a, b); }

  // Puts the bits in window order (a 4 x 4 transpose of bit pairs in each 32-bit lane, then a byte shuffle),
  // so that byte i holds window bytes 8i to 8i + 7; the lowest set bit is the farthest member.
  static uint32_t Farthest(Row row) {
    __m256i t = Swap(row, 12, 0x0000F0F0);
    t = Swap(t, 6, 0x00CC00CC);
    const __m256i byGroup = _mm256_setr_epi8(3, 7, 2, 6, 1, 5, 0, 4, 11, 15, 10, 14, 9, 13, 8, 12,
                                             3, 7, 2, 6, 1, 5, 0, 4, 11, 15, 10, 14, 9, 13, 8, 12);
    const __m256i inOrder = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
                                             0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    __m256i ordered = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(_mm256_shuffle_epi8(t, byGroup), 0xD8), inOrder);
    uint32_t zeroBytes = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(ordered, _mm256_setzero_si256())));
    uint32_t i = uint32_t(__builtin_ctz(~zeroBytes));
    alignas(32) uint8_t bytes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), ordered);
    return kWindow - (8 * i + uint32_t(__builtin_ctz(bytes[i])));
  }

 private:
  // Exchanges the bits under mask with those shift places above them, in every 32-bit lane.
  static __m256i Swap(__m256i v, int shift, int mask) {
    __m256i t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi32(v, shift), v), _mm256_set1_epi32(mask));
    return _mm256_xor_si256(_mm256_xor_si256(v, t), _mm256_slli_epi32(t, shift));
  }
};

}  // namespace

uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<RowsAvx2>(n, input, area);
}

}  // namespace tobrak
