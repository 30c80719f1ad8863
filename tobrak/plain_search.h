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
  Match best{0, 0};
  uint32_t limit = n - p < kMaxMatch ? n - p : kMaxMatch;
  for (uint32_t d = p < kWindow ? p : kWindow; d >= 1; --d) {
    if (best.length == kMaxMatch) break;
    if (in[p - d] != in[p]) continue;
    uint32_t length = 1;
    while (length < limit && in[p + length] == in[p + length - d]) ++length;
    if (length > best.length) best = Match{length, d};
  }
  return best;
}

}  // namespace tobrak

#endif
