// PackBlock variant comparing 32 window bytes per instruction; this file alone is built with AVX2.
#include <immintrin.h>

#include "pack_variants.h"
#include "pack_stream.h"

namespace tobrak {
namespace {

// The 256 candidates as eight registers of byte masks, lane j for the candidate at p - 256 + j. Each level
// is narrowed and tested in the vector registers; bits are extracted only for the distance at the end.
struct Lanes {
  __m256i v0, v1, v2, v3, v4, v5, v6, v7;
};

inline __m256i Equal(const uint8_t* at, __m256i x) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), x);
}

inline bool Empty(const Lanes& a) {
  __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(a.v0, a.v1), _mm256_or_si256(a.v2, a.v3)),
                                _mm256_or_si256(_mm256_or_si256(a.v4, a.v5), _mm256_or_si256(a.v6, a.v7)));
  return _mm256_testz_si256(any, any) != 0;
}

inline uint64_t Bits(__m256i lo, __m256i hi) {
  return uint64_t(uint32_t(_mm256_movemask_epi8(hi))) << 32 | uint32_t(_mm256_movemask_epi8(lo));
}

struct SearchAvx2 {
  Match Find(const uint8_t* in, uint32_t n, uint32_t p) {
    const uint8_t* window = in + p - kWindow;
    __m256i x = _mm256_set1_epi8(char(in[p]));
    Lanes live{Equal(window, x),       Equal(window + 32, x),  Equal(window + 64, x),  Equal(window + 96, x),
               Equal(window + 128, x), Equal(window + 160, x), Equal(window + 192, x), Equal(window + 224, x)};
    if (Empty(live)) return Match{0, 0};
    const uint8_t* probe = in + p + 1;
    const uint8_t* stop = in + p + (n - p < kMaxMatch ? n - p : kMaxMatch);
    for (; probe < stop; ++probe) {
      ++window;
      x = _mm256_set1_epi8(char(*probe));
      Lanes next{_mm256_and_si256(live.v0, Equal(window, x)),       _mm256_and_si256(live.v1, Equal(window + 32, x)),
                 _mm256_and_si256(live.v2, Equal(window + 64, x)),  _mm256_and_si256(live.v3, Equal(window + 96, x)),
                 _mm256_and_si256(live.v4, Equal(window + 128, x)), _mm256_and_si256(live.v5, Equal(window + 160, x)),
                 _mm256_and_si256(live.v6, Equal(window + 192, x)), _mm256_and_si256(live.v7, Equal(window + 224, x))};
      if (Empty(next)) break;
      live = next;
    }
    CandidateSet set{Bits(live.v0, live.v1), Bits(live.v2, live.v3), Bits(live.v4, live.v5), Bits(live.v6, live.v7)};
    return Match{uint32_t(probe - (in + p)), kWindow - Lowest(set)};
  }
};

}  // namespace

uint32_t PackBlockAvx2(uint32_t n, const uint8_t* input, uint8_t* area) {
  return PackWith<SearchAvx2>(n, input, area);
}

}  // namespace tobrak
