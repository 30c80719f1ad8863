// The wide search with its rows kept in registers, made three positions ahead of the tests: for rows
// of general-register words, whose tests are cheap to branch on. Included only by the variant files.
#ifndef TOBRAK_PACK_ROWS_AHEAD_H
#define TOBRAK_PACK_ROWS_AHEAD_H

#include "tobrak/pack_search.h"

namespace tobrak {
namespace {

// The row of position q (from 256 on). Always inline: the search makes rows on its innermost paths, and a
// call there costs more than the compare.
template <class Rows>
[[gnu::always_inline]] inline typename Rows::Row RowAt(const uint8_t* in, uint32_t q) {
  return Rows::Of(in + q - kWindow, in[q]);
}

// Records items from p (at least 256) on that start before stop, leaving those of the last 12 positions of
// the input to the caller. Every row is made once: the row that empties the set and the three after it are the first rows of the
// next item. Rows are made three positions ahead of the one being tested, so the row a branch tests was
// made before the previous branches were taken, and a mispredicted branch does not wait for a new compare.
template <class Rows>
uint32_t ParseRowsAhead(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& sink) {
  ItemSink items = sink;  // a local, so that stores to the arrays are not taken to change it
  using Row = typename Rows::Row;
  // Up to end every row an item makes, the farthest 12 positions on, lies within the input.
  constexpr uint32_t kRowsAhead = kMaxMatch + 3;
  uint32_t end = n > kRowsAhead ? n - kRowsAhead : 0;
  end = stop < end ? stop : end;
  if (p < end) {
    // the rows of p to p + 3
    Row r0 = RowAt<Rows>(in, p), r1 = RowAt<Rows>(in, p + 1);
    Row r2 = RowAt<Rows>(in, p + 2), r3 = RowAt<Rows>(in, p + 3);
    while (p < end) {
      Row r4 = RowAt<Rows>(in, p + 4);
      if (Rows::Disjoint(r0, r1)) {
        items.Put(0, in[p]);
        ++p;
        r0 = r1;
        r1 = r2;
        r2 = r3;
        r3 = r4;
        continue;
      }
      Row live = Rows::Intersect(r0, r1);
      uint32_t length = 2;
      // the rows of p + length and the three after it
      Row row = r2, next = r3, second = r4, third = RowAt<Rows>(in, p + 5);
      for (;;) {
        if (Rows::Disjoint(live, row)) break;
        live = Rows::Intersect(live, row);
        if (++length == kMaxMatch) break;
        row = next;
        next = second;
        second = third;
        third = RowAt<Rows>(in, p + length + 3);
      }
      items.Put(uint8_t(8 | (length - kMinMatch)), uint8_t(kWindow - Rows::Farthest(live)));
      if (length < kMaxMatch) {
        r0 = row;
        r1 = next;
        r2 = second;
        r3 = third;
      } else {
        r0 = next;
        r1 = second;
        r2 = third;
        r3 = RowAt<Rows>(in, p + kMaxMatch + 3);
      }
      p += length;
    }
  }
  sink = items;
  return p;
}

}  // namespace
}  // namespace tobrak

#endif
