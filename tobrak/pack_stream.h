// Packer core shared by the instruction-set variants: items, control words and the one-by-one search.
// Included only by the files that build one variant each, so every copy has internal linkage.
#ifndef TOBRAK_PACK_STREAM_H
#define TOBRAK_PACK_STREAM_H

#include <cstdint>

#include "tobrak/pack_block.h"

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

// Fills 16-bit control words from bit 15 down; each completed word goes to the slot reserved for it
// and the next slot is reserved at the current output position. Without branches: whether a word
// completes depends on the data. Until its word completes, a slot holds scratch, written over when it
// completes or at the end.
class ControlWords {
 public:
  explicit ControlWords(uint8_t* stream) : slot_(stream), out_(stream + 2) {}

  void Put(uint32_t bits, uint32_t count) {
    uint32_t total = used_ + count;  // below 20, so at most one word completes
    uint32_t full = total >> 4;
    used_ = total & 15;
    pending_ = pending_ << count | bits;
    Store(slot_, pending_ >> used_);
    slot_ = full ? out_ : slot_;
    out_ += 2 * full;
  }

  void Byte(uint8_t value) { *out_++ = value; }

  // Puts `literals` literals (at most 7), the bytes at from, and then one item with `count` flag bits
  // `bits` and the data byte `last`, without branches. When a word completes, its successor's slot goes
  // in front of the data byte of the item whose bit completed it. Reads 16 bytes at from and writes up to
  // 17 bytes at the output position: the bytes past the items are written over later.
  void PutRun(const uint8_t* from, uint32_t literals, uint32_t bits, uint32_t count, uint8_t last) {
    uint32_t room = 15 - used_;  // item bits the word takes before its completing bit
    uint32_t before = room < literals ? room : literals;  // data bytes in front of a new slot
    uint32_t total = used_ + literals + count;  // below 32, so at most one word completes
    uint32_t gap = 2 * (total >> 4);
    used_ = total & 15;
    pending_ = pending_ << (literals + count) | bits;
    Store(slot_, pending_ >> used_);
    uint8_t* out = out_;
    Copy8(out, from);
    Copy8(out + before + gap, from + before);
    out[literals + gap] = last;
    slot_ = gap ? out + before : slot_;
    out_ = out + literals + 1 + gap;
  }

  // Stores the partly filled last word with zeros in its unused low bits, or zeros the reserved slot.
  uint8_t* Finish() {
    Store(slot_, pending_ << (16 - used_));
    return out_;
  }

 private:
  static void Copy8(uint8_t* to, const uint8_t* from) { __builtin_memcpy(to, from, 8); }

  static void Store(uint8_t* at, uint32_t word) {
    at[0] = uint8_t(word);
    at[1] = uint8_t(word >> 8);
  }

  uint8_t* slot_;
  uint8_t* out_;
  uint32_t pending_ = 0;  // the bits put so far, the last used_ of them the current word's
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

// Rows kept as four 64-bit words: bit j stands for the candidate at distance 256 - j, so the lowest bit is
// the farthest. Named words rather than an array, so that the compiler keeps a row in registers. A variant
// derives from this and adds Of, which makes a row.
struct WordRows {
  struct Row {
    uint64_t w0, w1, w2, w3;
  };

  static Row Intersect(const Row& a, const Row& b) { return Row{a.w0 & b.w0, a.w1 & b.w1, a.w2 & b.w2, a.w3 & b.w3}; }

  static bool Disjoint(const Row& a, const Row& b) {
    return ((a.w0 & b.w0) | (a.w1 & b.w1) | (a.w2 & b.w2) | (a.w3 & b.w3)) == 0;
  }

  // The distance of the lowest bit (the farthest candidate) of a row that is not empty, without branches.
  static uint32_t Farthest(const Row& row) {
    uint32_t j = 192 + TrailingZeros(row.w3);
    j = row.w2 != 0 ? 128 + TrailingZeros(row.w2) : j;
    j = row.w1 != 0 ? 64 + TrailingZeros(row.w1) : j;
    j = row.w0 != 0 ? TrailingZeros(row.w0) : j;
    return kWindow - j;
  }

 private:
  static uint32_t TrailingZeros(uint64_t word) { return word == 0 ? 64 : uint32_t(__builtin_ctzll(word)); }
};

// Codes the items that start at positions from p on up to the end one candidate at a time and finishes the
// block.
inline uint32_t PackRest(uint32_t n, const uint8_t* in, uint8_t* area, ControlWords& words, uint32_t p) {
  while (p < n) PutItem(words, in, p, SearchOneByOne(in, n, p));
  return FinishBlock(n, area, words);
}

inline uint32_t PackOneByOne(uint32_t n, const uint8_t* in, uint8_t* area) {
  ControlWords words(area + kPackedHeaderSize);
  return PackRest(n, in, area, words, 0);
}

// The wide searches, for the positions from 256 on, work on rows. The row of position q is the set of
// candidates, one per distance 256 to 1, whose byte equals the byte at q; the candidates that match bytes
// p to p + k are the rows of p to p + k intersected, so the best length is the number of rows intersected
// before the set becomes empty, and the farthest member of the last non-empty set is the farthest best
// distance. Rows::Of(window, x) makes the row of the position with byte x and window the 256 bytes before
// it; Rows::Disjoint, Intersect and Farthest (the distance of the farthest member) work on rows.

// Codes the items that start below 256 one candidate at a time; returns the position after them.
inline uint32_t PackFirstWindow(uint32_t n, const uint8_t* in, ControlWords& words) {
  uint32_t p = 0;
  while (p < n && p < kWindow) PutItem(words, in, p, SearchOneByOne(in, n, p));
  return p;
}

}  // namespace
}  // namespace tobrak

#endif
