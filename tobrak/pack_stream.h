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
  uint32_t length;    // below 2: a literal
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

// The same search over all 256 candidates at once, for p >= 256. Bit j of a CandidateSet stands for the
// candidate at p - 256 + j (distance 256 - j), so the lowest bit is the farthest candidate.
// Four named words rather than an array, so that the compiler keeps a set in registers.
struct CandidateSet {
  uint64_t w0, w1, w2, w3;
};

inline bool Empty(const CandidateSet& set) { return (set.w0 | set.w1 | set.w2 | set.w3) == 0; }

inline CandidateSet Intersect(const CandidateSet& a, const CandidateSet& b) {
  return CandidateSet{a.w0 & b.w0, a.w1 & b.w1, a.w2 & b.w2, a.w3 & b.w3};
}

inline uint32_t TrailingZeros(uint64_t word) { return word == 0 ? 64 : uint32_t(__builtin_ctzll(word)); }

// The lowest bit of a set that is not empty, without branches.
inline uint32_t Lowest(const CandidateSet& set) {
  uint32_t j = 192 + TrailingZeros(set.w3);
  j = set.w2 != 0 ? 128 + TrailingZeros(set.w2) : j;
  j = set.w1 != 0 ? 64 + TrailingZeros(set.w1) : j;
  return set.w0 != 0 ? TrailingZeros(set.w0) : j;
}

// Level k keeps the candidates that also match byte p + k; the deepest non-empty level gives the length
// and its lowest bit the distance. The compare of level k, before narrowing, is the compare of level 0
// at p + k (the same distances), so the level that ends one search is kept as level 0 of the next item.
// Compare::Set(window, x) gives the set of j with window[j] == x, with the vector compares of one
// instruction set.
template <class Compare>
class WideSearch {
 public:
  Match Find(const uint8_t* in, uint32_t n, uint32_t p) {
    const uint8_t* window = in + p - kWindow;
    CandidateSet live = p == keptPosition_ ? kept_ : Compare::Set(window, in[p]);
    keptPosition_ = 0;
    // No test for an empty level 0: level 1 is then empty too, which gives a literal as well, and its
    // compare is kept for the next item.
    const uint8_t* probe = in + p + 1;
    const uint8_t* stop = in + p + (n - p < kMaxMatch ? n - p : kMaxMatch);
    for (; probe < stop; ++probe) {
      ++window;
      CandidateSet level = Compare::Set(window, *probe);
      CandidateSet next = Intersect(level, live);
      if (Empty(next)) {
        kept_ = level;
        keptPosition_ = uint32_t(probe - in);
        break;
      }
      live = next;
    }
    return Match{uint32_t(probe - (in + p)), kWindow - Lowest(live)};
  }

 private:
  CandidateSet kept_{};
  uint32_t keptPosition_ = 0;  // 0: nothing kept (searches here start at 256)
};

// Fills 16-bit control words from bit 15 down; each completed word goes to the slot reserved for it
// and the next slot is reserved at the current output position. Without branches: whether a word
// completes depends on the data. Until its word completes, a slot holds the bits put so far.
class ControlWords {
 public:
  explicit ControlWords(uint8_t* stream) : slot_(stream), out_(stream + 2) {}

  void Put(uint32_t bits, uint32_t count) {
    uint32_t total = used_ + count;
    pending_ = pending_ << count | bits;
    uint32_t full = total >= 16;
    uint32_t rest = total - 16 * full;
    Store(slot_, pending_ >> rest);
    slot_ = full ? out_ : slot_;
    out_ += 2 * full;
    pending_ &= (1u << rest) - 1;
    used_ = rest;
  }

  void Byte(uint8_t value) { *out_++ = value; }

  // Stores the partly filled last word with zeros in its unused low bits, or zeros the reserved slot.
  uint8_t* Finish() {
    Store(slot_, pending_ << (16 - used_));
    return out_;
  }

 private:
  static void Store(uint8_t* at, uint32_t word) {
    at[0] = uint8_t(word);
    at[1] = uint8_t(word >> 8);
  }

  uint8_t* slot_;
  uint8_t* out_;
  uint32_t pending_ = 0;  // the bits of the current word put so far, used_ of them
  uint32_t used_ = 0;
};

// Codes one item: a literal (bit 0, the byte) or a match (bit 1, three bits of length - 2, 256 - distance).
inline void PutItem(ControlWords& words, const uint8_t* in, uint32_t& p, Match match) {
  bool literal = match.length < kMinMatch;
  words.Put(literal ? 0 : 8 | (match.length - kMinMatch), literal ? 1 : 4);
  words.Byte(literal ? in[p] : uint8_t(kWindow - match.distance));
  p += literal ? 1 : match.length;
}

inline uint32_t FinishBlock(uint32_t n, uint8_t* area, ControlWords& words) {
  uint32_t packedLength = uint32_t(words.Finish() - (area + kPackedHeaderSize));
  for (int i = 0; i < 4; ++i) {
    area[i] = uint8_t(packedLength >> 8 * i);
    area[4 + i] = uint8_t(n >> 8 * i);
  }
  return packedLength;
}

// Search::Find(in, n, p) is one of the wide searches, for p >= 256.
template <class Search>
uint32_t PackWith(uint32_t n, const uint8_t* in, uint8_t* area) {
  ControlWords words(area + kPackedHeaderSize);
  uint32_t p = 0;
  while (p < n && p < kWindow) PutItem(words, in, p, SearchOneByOne(in, n, p));
  Search search;
  while (p < n) PutItem(words, in, p, search.Find(in, n, p));
  return FinishBlock(n, area, words);
}

inline uint32_t PackOneByOne(uint32_t n, const uint8_t* in, uint8_t* area) {
  ControlWords words(area + kPackedHeaderSize);
  uint32_t p = 0;
  while (p < n) PutItem(words, in, p, SearchOneByOne(in, n, p));
  return FinishBlock(n, area, words);
}

}  // namespace
}  // namespace tobrak

#endif
