// Packer core shared by the instruction-set variants: the item loop, control words and the window search.
// Included only by the files that build one variant each, so every copy has internal linkage.
#ifndef TOBRAK_PACK_STREAM_H
#define TOBRAK_PACK_STREAM_H

#include <cstdint>

#include "pack_block.h"

namespace tobrak {
namespace {

constexpr uint32_t kWindow = 256;
constexpr uint32_t kMinMatch = 2;
constexpr uint32_t kMaxMatch = 9;

struct Match {
  uint32_t length;    // 0 when no candidate matches even one byte
  uint32_t distance;  // 1 to 256
};

// The exhaustive search one candidate at a time, farthest first; equal lengths keep the farther match.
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

// The same search over all 256 candidates at once, for p >= 256. Bit j of the 256-bit set stands for the
// candidate at p - 256 + j (distance 256 - j), so the lowest surviving bit is the farthest candidate.
// Level k keeps the candidates that also match byte p + k; the deepest non-empty level gives the length.
// Eq64(a, x) returns a 64-bit mask with bit i set when a[i] == x.
template <class Eq64>
inline Match SearchAllAtOnce(const uint8_t* in, uint32_t n, uint32_t p) {
  const uint8_t* base = in + p - kWindow;
  uint32_t limit = n - p < kMaxMatch ? n - p : kMaxMatch;
  uint64_t live[4];
  uint8_t x = in[p];
  for (int w = 0; w < 4; ++w) live[w] = Eq64::Mask(base + 64 * w, x);
  if ((live[0] | live[1] | live[2] | live[3]) == 0) return Match{0, 0};
  uint32_t length = 1;
  for (uint32_t k = 1; k < limit; ++k) {
    uint64_t next[4];
    x = in[p + k];
    for (int w = 0; w < 4; ++w) next[w] = live[w] ? live[w] & Eq64::Mask(base + k + 64 * w, x) : 0;
    if ((next[0] | next[1] | next[2] | next[3]) == 0) break;
    for (int w = 0; w < 4; ++w) live[w] = next[w];
    length = k + 1;
  }
  int w = 0;
  while (live[w] == 0) ++w;
  uint32_t j = 64 * w + uint32_t(__builtin_ctzll(live[w]));
  return Match{length, kWindow - j};
}

// Fills 16-bit control words from bit 15 down; each completed word goes to the slot reserved for it
// and the next slot is reserved at the current output position.
class ControlWords {
 public:
  explicit ControlWords(uint8_t* stream) : slot_(stream), out_(stream + 2) {}

  void Put(uint32_t bits, int count) {
    if (count < left_) {
      word_ = word_ << count | bits;
      left_ -= count;
      return;
    }
    int rest = count - left_;
    Store(slot_, word_ << left_ | bits >> rest);
    slot_ = out_;
    out_ += 2;
    word_ = bits & ((1u << rest) - 1);
    left_ = 16 - rest;
  }

  void Byte(uint8_t value) { *out_++ = value; }

  // Stores the partly filled last word with zeros in its unused low bits, or zeros the reserved slot.
  uint8_t* Finish() {
    Store(slot_, left_ == 16 ? 0 : word_ << left_);
    return out_;
  }

 private:
  static void Store(uint8_t* at, uint32_t word) {
    at[0] = uint8_t(word);
    at[1] = uint8_t(word >> 8);
  }

  uint8_t* slot_;
  uint8_t* out_;
  uint32_t word_ = 0;
  int left_ = 16;
};

inline void PutItem(ControlWords& words, const uint8_t* in, uint32_t& p, Match match) {
  if (match.length < kMinMatch) {
    words.Put(0, 1);
    words.Byte(in[p]);
    ++p;
    return;
  }
  words.Put(8 | (match.length - kMinMatch), 4);
  words.Byte(uint8_t(kWindow - match.distance));
  p += match.length;
}

template <class Eq64>
uint32_t PackWith(uint32_t n, const uint8_t* in, uint8_t* area) {
  uint8_t* stream = area + kPackedHeaderSize;
  ControlWords words(stream);
  uint32_t p = 0;
  while (p < n && p < kWindow) PutItem(words, in, p, SearchOneByOne(in, n, p));
  while (p < n) PutItem(words, in, p, SearchAllAtOnce<Eq64>(in, n, p));
  uint32_t packedLength = uint32_t(words.Finish() - stream);
  for (int i = 0; i < 4; ++i) {
    area[i] = uint8_t(packedLength >> 8 * i);
    area[4 + i] = uint8_t(n >> 8 * i);
  }
  return packedLength;
}

}  // namespace
}  // namespace tobrak

#endif
