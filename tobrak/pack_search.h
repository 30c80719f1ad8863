// Parse core shared by the instruction-set variants: recording items, the one-by-one parse, and stretches
// that repeat at distance 256. Included only by the files that build one variant each, so every copy has
// internal linkage.
#ifndef TOBRAK_PACK_SEARCH_H
#define TOBRAK_PACK_SEARCH_H

#include <cstdint>
#include <cstring>

#include "tobrak/pack_items.h"
#include "tobrak/plain_search.h"

namespace tobrak {
namespace {

// Appends items to the arrays, kept in locals so that the compiler holds them in registers.
class ItemSink {
public:
  explicit ItemSink(ItemCursor at) : codes_(at.codes), bytes_(at.bytes) {}
  ItemCursor At() const { return ItemCursor{codes_, bytes_}; }

  void Put(uint8_t code, uint8_t byte) {
    *codes_++ = code;
    *bytes_++ = byte;
  }

  void PutSame(uint8_t code, uint8_t byte, uint32_t count) {
    __builtin_memset(codes_, code, count);
    __builtin_memset(bytes_, byte, count);
    codes_ += count;
    bytes_ += count;
  }

  // Puts `literals` literals (at most 7), the bytes at from, and then the item with code `code` and data
  // byte `last`, without branches. Reads 8 bytes at from and writes 8 bytes of each array.
  void PutRun(const uint8_t* from, uint32_t literals, uint8_t code, uint8_t last) {
    __builtin_memcpy(bytes_, from, 8);
    __builtin_memset(codes_, 0, 8);
    bytes_[literals] = last;
    codes_[literals] = code;
    bytes_ += literals + 1;
    codes_ += literals + 1;
  }

private:
  uint8_t* codes_;
  uint8_t* bytes_;
};

// Records one item: a literal or a match; returns the position after it.
inline uint32_t PutItem(ItemSink& items, const uint8_t* in, uint32_t p, Match match) {
  bool literal = match.length < kMinMatch;
  items.Put(literal ? 0 : uint8_t(8 | (match.length - kMinMatch)), literal ? in[p] : uint8_t(kWindow - match.distance));
  return p + (literal ? 1 : match.length);
}

inline uint32_t ParseOneByOne(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items) {
  while (p < stop) p = PutItem(items, in, p, SearchOneByOne(in, n, p));
  return p;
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

// The wide searches, for the positions from 256 on, work on rows. The row of position q is the set of
// candidates, one per distance 256 to 1, whose byte equals the byte at q; the candidates that match bytes
// p to p + k are the rows of p to p + k intersected, so the best length is the number of rows intersected
// before the set becomes empty, and the farthest member of the last non-empty set is the farthest best
// distance. Rows::Of(window, x) makes the row of the position with byte x and window the 256 bytes before
// it; Rows::Disjoint, Intersect and Farthest (the distance of the farthest member) work on rows.

// The match at p (from 256 on) from the rows of p and the positions after it, made until the candidates
// give out.
template <class Rows>
inline Match SearchByRows(const uint8_t* in, uint32_t n, uint32_t p) {
  uint32_t limit = n - p < kMaxMatch ? n - p : kMaxMatch;
  typename Rows::Row live = Rows::Of(in + p - kWindow, in[p]);
  uint32_t length = 1;
  for (; length < limit; ++length) {
    typename Rows::Row row = Rows::Of(in + p + length - kWindow, in[p + length]);
    if (Rows::Disjoint(live, row)) break;
    live = Rows::Intersect(live, row);
  }
  return length < kMinMatch ? Match{0, 0} : Match{length, Rows::Farthest(live)};
}

// Stretches. Where bytes p to p + 8 equal the bytes 256 before them, the candidate at distance 256 is as
// long as a match can be and the farthest, so the item at p is 9 bytes at distance 256: inside a stretch
// of bytes that repeat at distance 256 (zeros, long runs, data of period 256) the items follow without rows.
constexpr uint32_t kStretchBlock = 64;

inline uint64_t Load64(const uint8_t* at) {
  uint64_t word;
  __builtin_memcpy(&word, at, 8);
  return word;
}

// Whether the 64 bytes at q equal the 64 before them at distance 256, or are all one byte.
inline bool BlockRepeats(const uint8_t* in, uint32_t q) {
  uint64_t far = 0, near = 0;
  for (uint32_t i = 0; i < kStretchBlock; i += 8) {
    uint64_t word = Load64(in + q + i);
    far |= word ^ Load64(in + q + i - kWindow);
    near |= word ^ Load64(in + q + i - 1);
  }
  return far == 0 || near == 0;
}

// The start of the first 64-byte block, on a multiple of 64 from p (at least 256) on, that lies before stop
// and repeats at distance 256 or is all one byte; stop if there is none.
inline uint32_t NextStretch(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop) {
  uint32_t end = stop < n ? stop : n;
  for (uint32_t q = (p + kStretchBlock - 1) & ~(kStretchBlock - 1); q + kStretchBlock <= end; q += kStretchBlock)
    if (BlockRepeats(in, q)) return q;
  return stop;
}

// The first position from p on, before end, whose byte differs from the one 256 before it; end if none does.
inline uint32_t StretchEnd(const uint8_t* in, uint32_t end, uint32_t p) {
  while (p + 32 <= end) {
    uint64_t differ = 0;
    for (uint32_t i = 0; i < 32; i += 8) differ |= Load64(in + p + i) ^ Load64(in + p + i - kWindow);
    if (differ != 0) break;
    p += 32;
  }
  while (p + 8 <= end) {
    uint64_t differ = Load64(in + p) ^ Load64(in + p - kWindow);
    if (differ != 0) return p + uint32_t(__builtin_ctzll(differ)) / 8;
    p += 8;
  }
  while (p < end && in[p] == in[p - kWindow]) ++p;
  return p;
}

// Records the items of 9 bytes at distance 256 from p (at least 256) on, before stop, while they last.
inline uint32_t PutStretch(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items) {
  uint32_t end = StretchEnd(in, stop + kMaxMatch - 1 < n ? stop + kMaxMatch - 1 : n, p);
  uint32_t whole = end >= p + kMaxMatch ? (end - p) / kMaxMatch : 0;  // items that fit in the stretch
  uint32_t wanted = (stop - p + kMaxMatch - 1) / kMaxMatch;           // items that start before stop
  uint32_t count = whole < wanted ? whole : wanted;
  items.PutSame(kFarthestLongest, 0, count);
  return p + kMaxMatch * count;
}

// Runs. Inside a run of one byte that began at s, the candidates nearer than s match as far as the run goes
// on, and a farther one takes in the byte before the run unless it lies wholly before it. So while the run
// goes on for 9 bytes from p (s < p < s + 256) and the window holds no other 9 of that byte before the run,
// the item at p is 9 bytes at distance p - s: the first 256 positions of a long run go without rows too.
inline uint32_t PutRun(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items) {
  if (p >= stop) return p;
  uint8_t x = in[p];
  uint64_t eight = x * 0x0101010101010101ull;
  uint32_t s = p;
  while (s >= 8 && p - s + 8 <= kWindow && Load64(in + s - 8) == eight) s -= 8;
  while (s > 0 && p - s < kWindow && in[s - 1] == x) --s;
  uint32_t distance = p - s;
  if (distance == 0 || distance >= kWindow) return p;
  // The window before the byte ahead of the run, searched for 9 of x in a row from each x it holds.
  for (uint32_t q = p > kWindow ? p - kWindow : 0; q + 1 < s;) {
    const void* found = std::memchr(in + q, x, s - 1 - q);
    if (found == nullptr) break;
    q = uint32_t(static_cast<const uint8_t*>(found) - in);
    uint32_t after = q;
    while (after + 1 < s && in[after] == x) ++after;
    if (after - q >= kMaxMatch) return p;
    q = after;
  }
  uint32_t limit = stop + kMaxMatch - 1 < n ? stop + kMaxMatch - 1 : n;
  limit = p + kWindow - distance + kMaxMatch < limit ? p + kWindow - distance + kMaxMatch : limit;
  uint32_t end = p;  // the run's end, as far as these items need it
  while (end + 8 <= limit && Load64(in + end) == eight) end += 8;
  while (end < limit && in[end] == x) ++end;
  for (; p + kMaxMatch <= end && p < stop && distance < kWindow; p += kMaxMatch, distance += kMaxMatch)
    items.Put(kFarthestLongest, uint8_t(kWindow - distance));
  return p;
}

// Whether bytes p to p + 8 (p at least 256) repeat at distance 256 or are all the byte before p: where
// PutStretch or PutRun may take over.
inline bool RepeatsAt(const uint8_t* in, uint32_t n, uint32_t p) {
  if (p + kMaxMatch > n) return false;
  uint64_t word = Load64(in + p);
  uint8_t last = in[p + kMaxMatch - 1];
  if (word == Load64(in + p - kWindow) && last == in[p + kMaxMatch - 1 - kWindow]) return true;
  uint8_t x = in[p - 1];
  return word == x * 0x0101010101010101ull && last == x;
}

// Where a stretch or a run ends, the next often begins a few items on (the tail of one run, the first byte
// of the next): up to this many items are coded one at a time before the wide search is started.
constexpr uint32_t kNearItems = 12;

// The whole parse: the first window one candidate at a time, then stretches and runs without rows and the
// rest with the variant's searches: near(p), the match at p (from 256 on), and wide(p, stop), which records
// the items from p on that start before stop (or some of them) and returns the position after them.
template <class Near, class Wide>
uint32_t ParseWith(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items, Near near, Wide wide) {
  p = ParseOneByOne(in, n, p, stop < kWindow ? stop : kWindow, items);
  while (p < stop) {
    uint32_t before = p;
    p = PutRun(in, n, PutStretch(in, n, p, stop, items), stop, items);
    if (p != before) continue;  // a run's first 256 positions are followed by a stretch
    for (uint32_t k = 0; k < kNearItems && p < stop; ++k) {
      p = PutItem(items, in, p, near(p));
      if (RepeatsAt(in, n, p)) break;
    }
    if (p >= stop || RepeatsAt(in, n, p)) continue;
    uint32_t stretch = NextStretch(in, n, p + 1, stop);
    p = ParseOneByOne(in, n, wide(p, stretch), stretch, items);
  }
  return p;
}

}  // namespace
}  // namespace tobrak

#endif
