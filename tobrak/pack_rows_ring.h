// The wide search with its rows made in batches into a ring: for rows in vector registers, whose
// tests are slow to branch on. Included only by the variant files.
#ifndef TOBRAK_PACK_ROWS_RING_H
#define TOBRAK_PACK_ROWS_RING_H

#include "tobrak/pack_search.h"

namespace tobrak {
namespace {

// Records items from p (at least 256) on that start before stop; it leaves the last few (up to 16 positions
// before stop, up to 80 before the end of the input) to the caller. Rows are made once each, in batches of
// 64 positions, into a ring on the stack, together with a flag for each position whose row and the next one
// are disjoint: a literal. Whether an item is a literal does not depend on where the item starts, so the
// flags give the run of literals in front of the next match at once. Each step codes such a run (up to 7)
// and the match behind it, or 8 literals. The match's length is counted from seven tests without a branch: a
// branch on it would be mispredicted for about one match in six. While a batch of rows is made, steps code
// the positions of the batches before it, so the processor has compares to do while a step waits for its
// tests.
template <class Rows>
uint32_t ParseRowsInRing(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& sink) {
  ItemSink items = sink;  // a local, so that stores to the arrays are not taken to change it
  using Row = typename Rows::Row;
  constexpr uint32_t kBatch = 64, kRing = 256, kMask = kRing - 1;
  // A step reads the rows and flags of its first 16 positions from one place, so the ring's first 16
  // slots are repeated behind it.
  constexpr uint32_t kReach = 16;
  alignas(32) Row ring[kRing + kReach];
  // slot q: 1 if position q - 1 codes as a literal, else 0
  alignas(8) uint8_t literal[kRing + kReach];
  alignas(32) Row prefix[kMaxMatch - 1];  // prefix[k]: the candidates of a match of length k + 2
  uint32_t made = p & ~(kBatch - 1);      // rows are made up to here
  Row last = Row();                       // the row of made - 1
  auto step = [&]() __attribute__((always_inline)) {
    uint64_t ahead;
    __builtin_memcpy(&ahead, literal + ((p + 1) & kMask), 8);
    ahead ^= 0x0101010101010101ull;  // a byte not 0 for each position with a match
    if (ahead == 0) {
      items.PutRun(in + p, 7, 0, in[p + 7]);
      p += 8;
      return;
    }
    uint32_t literals = uint32_t(__builtin_ctzll(ahead)) >> 3;
    uint32_t q = p + literals;
    const Row* r = ring + (q & kMask);
    // The candidates left after each row are nested, so the length is 2 plus the number of rows that
    // leave some; the farthest is taken from the last set that is not empty.
    Row live = Rows::Intersect(r[0], r[1]);
    prefix[0] = live;
    uint32_t length = kMinMatch;
#pragma GCC unroll 8
    for (uint32_t k = kMinMatch; k < kMaxMatch; ++k) {
      length += !Rows::Disjoint(live, r[k]);
      live = Rows::Intersect(live, r[k]);
      prefix[k - 1] = live;
    }
    live = prefix[length - kMinMatch];
    items.PutRun(in + p, literals, uint8_t(8 | (length - kMinMatch)), uint8_t(kWindow - Rows::Farthest(live)));
    p = q + length;
  };
  // A step needs the rows of its 16 positions and codes items that start at up to 7 positions on.
  auto ready = [&]() __attribute__((always_inline)) { return p + kReach <= made && p + 8 <= stop; };
  while (made < stop + 8 && made + kBatch <= n) {
    Row* slot = ring + (made & kMask);
    uint8_t* flag = literal + (made & kMask);
    const uint8_t* at = in + made;
    if (ready()) step();  // text takes about 17 steps a batch
    for (uint32_t i = 0; i < kBatch; i += 4) {
#pragma GCC unroll 4
      for (uint32_t j = i; j < i + 4; ++j) {
        Row row = Rows::Of(at + j - kWindow, at[j]);
        slot[j] = row;
        flag[j] = Rows::Disjoint(last, row);
        last = row;
      }
      if (ready()) step();
    }
    while (ready()) step();
    if ((made & kMask) == 0) {
      for (uint32_t i = 0; i < kReach; ++i) ring[kRing + i] = ring[i];
      for (uint32_t i = 0; i < kReach; ++i) literal[kRing + i] = literal[i];
    }
    made += kBatch;
  }
  while (ready()) step();
  sink = items;
  return p;
}

}  // namespace
}  // namespace tobrak

#endif
