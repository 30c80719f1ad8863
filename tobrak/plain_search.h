// The packer's window and match lengths, and its search at its plainest: every candidate compared byte by byte,
// farthest first. Freestanding and inline: the host's parse takes it where it searches one position at a time,
// TOBRAK.EXE's packer everywhere.
#ifndef TOBRAK_PLAIN_SEARCH_H
#define TOBRAK_PLAIN_SEARCH_H

#include <stdint.h>

namespace tobrak {

constexpr uint32_t kWindow = 256;
constexpr uint32_t kMinMatch = 2;
constexpr uint32_t kMaxMatch = 9;

struct Match {
  uint32_t length;    // below 2: a literal
  uint32_t distance;  // 1 to 256
};

// The exhaustive search at position p of the n bytes at in, one candidate at a time, farthest first; equal lengths
// keep the farther match. in holds the 256 bytes before p (fewer before position 256).
inline Match SearchOneByOne(const uint8_t* in, uint32_t n, uint32_t p) {
  const uint8_t* at = in + p;
  const uint8_t x = *at;
  uint32_t limit = n - p < kMaxMatch ? n - p : kMaxMatch;
  Match best{0, 0};
  for (const uint8_t* from = at - (p < kWindow ? p : kWindow); from != at; ++from) {
    if (*from != x) continue;
    uint32_t length = 1;
    while (length < limit && at[length] == from[length]) ++length;
    if (length > best.length) {
      best = Match{length, uint32_t(at - from)};
      if (length == kMaxMatch) break;
    }
  }
  return best;
}

}  // namespace tobrak

#endif
