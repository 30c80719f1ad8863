// The parse comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "tobrak/pack_variants.h"
#include "tobrak/pack_chains.h"
#include "tobrak/pack_rows_ring.h"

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

  // The farthest member of a row that is not empty: the least window index of a set bit. Bit pair m of a
  // byte stands for window index 32m + place (low bit) and 32m + place + 1 (high bit), so a byte's least
  // index is place plus the first pair with a bit set, looked up by nibble (pairs 0 and 1 in the high
  // nibble, 2 and 3 in the low one), 255 for none. The least of the 32 bytes is the farthest member.
  static uint32_t Farthest(Row row) {
    const __m256i high = _mm256_setr_epi8(char(255), 32, 33, 32, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, char(255), 32, 33,
                                          32, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0);
    const __m256i low = _mm256_setr_epi8(char(255), 96, 97, 96, 64, 64, 64, 64, 65, 65, 65, 65, 64, 64, 64, 64,
                                         char(255), 96, 97, 96, 64, 64, 64, 64, 65, 65, 65, 65, 64, 64, 64, 64);
    const __m256i place =
        _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, char(128), char(130), char(132), char(134), char(136), char(138),
                         char(140), char(142), 16, 18, 20, 22, 24, 26, 28, 30, char(144), char(146), char(148),
                         char(150), char(152), char(154), char(156), char(158));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    __m256i h = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(row, 4), nibble));
    __m256i l = _mm256_shuffle_epi8(low, _mm256_and_si256(row, nibble));
    __m256i index = _mm256_adds_epu8(_mm256_min_epu8(h, l), place);  // 255 for an empty byte
    __m128i least = _mm_min_epu8(_mm256_castsi256_si128(index), _mm256_extracti128_si256(index, 1));
    least = _mm_min_epu8(least, _mm_srli_si128(least, 8));
    least = _mm_minpos_epu16(_mm_cvtepu8_epi16(least));
    return kWindow - uint32_t(_mm_cvtsi128_si32(least) & 0xFF);
  }
};

}  // namespace

uint32_t ParseAvx2(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items) {
  ItemSink sink(*items);
  auto near = [&](uint32_t p) { return SearchByRows<RowsAvx2>(in, n, p); };
  auto rows = [&](uint32_t p, uint32_t end) { return ParseRowsInRing<RowsAvx2>(in, n, p, end, sink); };
  auto wide = [&](uint32_t p, uint32_t end) { return ParseWide(in, n, p, end, sink, rows); };
  uint32_t p = ParseWith(in, n, from, stop, sink, near, wide);
  *items = sink.At();
  return p;
}

}  // namespace tobrak
