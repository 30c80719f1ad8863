// The wide search by chains of byte pairs: for each position, the distance back to the last position with the
// same two bytes. Included only by the variant files.
#ifndef TOBRAK_PACK_CHAINS_H
#define TOBRAK_PACK_CHAINS_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "tobrak/pack_search.h"

namespace tobrak {
namespace {

// The last position of each byte pair, per thread, in 16 bits. A position is taken as the pair's last one
// only when its bytes are the pair: one from an earlier parse (of other bytes) may seem to lie in the window,
// but where it does and has the pair, the pair's last position is the one the table holds.
struct PairTable {
  uint16_t last[1 << 16];
};

// Made when a thread first walks chains, so that threads that never do (text, code) spend no memory on it.
// Any contents serve (see above), but its pages are written at once: a page first read maps the zero page, and
// the write after it takes a second fault that flushes the TLB of every processor running the packer's threads
// (on all 15 processors, random bytes spent a third of their time there). Throws std::bad_alloc.
inline PairTable& ThreadPairTable() {
  struct Free {
    void operator()(PairTable* table) const { std::free(table); }
  };
  static thread_local std::unique_ptr<PairTable, Free> table;
  if (table == nullptr) {
    table.reset(static_cast<PairTable*>(std::malloc(sizeof(PairTable))));
    if (table == nullptr) throw std::bad_alloc();
    std::memset(table.get(), 0xFF, sizeof(PairTable));
  }
  return *table;
}

inline uint32_t PairAt(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }

// Every candidate of a match of two bytes or more at p has the pair of bytes at p, so the candidates are the
// chain of positions with that pair within the window, and a position without any is a literal. The links of
// the chain (the distance from each position back to the previous one with its pair, more than 256 for none)
// are made once per position, in batches of 64 ahead of the items, into a ring. Each step codes the run of
// literals in front of the next match (up to 7) and that match, or 8 literals; the match walks its chain from
// the nearest candidate to the farthest, the farther winning equal lengths. Records items from p (at least
// 256) on that start before stop while nearly all are literals and the chains stay short: where a batch's
// items are more than an eighth matches, or take more than 8 chain steps each, it sets *gaveUp and returns,
// and the rows take over. Leaves the last few positions (up to 16 before stop or the end of the input) to
// the caller.
inline uint32_t ParseChains(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& sink, bool* gaveUp) {
  ItemSink items = sink;  // a local, so that stores to the arrays are not taken to change it
  constexpr uint32_t kBatch = 64, kRing = 512, kMask = kRing - 1, kReach = 16;
  constexpr uint32_t kNone = kWindow + 1;
  alignas(16) uint16_t link[kRing];
  alignas(8) uint8_t literal[kRing + kReach];  // slot q: 1 if position q codes as a literal
  uint16_t* last = ThreadPairTable().last;
  auto insert = [&](uint32_t x) __attribute__((always_inline)) {
    uint32_t pair = PairAt(in + x);
    uint32_t distance = (x - last[pair]) & 0xFFFF;
    last[pair] = uint16_t(x);
    uint32_t back = distance - 1 < kWindow ? distance : 0;
    back = back <= x ? back : 0;
    bool found = (back != 0) & (PairAt(in + x - back) == pair);
    distance = found ? distance : kNone;
    uint32_t slot = x & kMask;
    link[slot] = uint16_t(distance);
    literal[slot] = !found;
  };
  // A step reads the flags of its 8 positions from one place, so the ring's first flags are repeated behind
  // it, once per batch rather than at every position.
  auto repeat = [&]() __attribute__((always_inline)) { __builtin_memcpy(literal + kRing, literal, kReach); };
  uint32_t steps = 0, matches = 0;
  auto step = [&]() __attribute__((always_inline)) {
    uint64_t ahead;
    __builtin_memcpy(&ahead, literal + (p & kMask), 8);
    ahead ^= 0x0101010101010101ull;  // a byte not 0 for each position with a candidate
    if (ahead == 0) {
      items.PutRun(in + p, 7, 0, in[p + 7]);
      p += 8;
      return;
    }
    uint32_t literals = uint32_t(__builtin_ctzll(ahead)) >> 3;
    uint32_t q = p + literals;
    uint64_t here;
    __builtin_memcpy(&here, in + q, 8);
    uint8_t ninth = in[q + 8];
    uint32_t d = link[q & kMask];
    uint32_t length = 0, distance = 0;
    do {
      const uint8_t* c = in + q - d;
      uint64_t there;
      __builtin_memcpy(&there, c, 8);
      uint64_t differ = there ^ here;
      uint32_t same = differ != 0 ? uint32_t(__builtin_ctzll(differ)) >> 3 : 8 + (c[8] == ninth);
      bool better = same >= length;
      length = better ? same : length;
      distance = better ? d : distance;
      d += link[(q - d) & kMask];
      ++steps;
    } while (d <= kWindow);
    items.PutRun(in + p, literals, uint8_t(8 | (length - kMinMatch)), uint8_t(kWindow - distance));
    p = q + length;
    ++matches;
  };
  // Links are made up to the position before the last, whose pair is the last two bytes; a step needs the
  // flags of its 8 positions and reads 9 bytes from a match's start.
  uint32_t end = n - 1;
  uint32_t made = p >= 2 * kWindow ? p - 2 * kWindow : 0;
  auto ready = [&]() __attribute__((always_inline)) { return p + kReach <= made && p + 8 <= stop; };
  *gaveUp = false;
  for (; made < p; ++made) insert(made);
  repeat();
  while (made < stop + 8 && made < end) {
    uint32_t batchEnd = made + kBatch < end ? made + kBatch : end;
    for (; made < batchEnd; ++made) insert(made);
    repeat();
    uint8_t* codes = items.At().codes;
    steps = 0;
    matches = 0;
    while (ready()) step();
    uint32_t count = uint32_t(items.At().codes - codes);
    if (steps > 8 * count + 64 || 8 * matches > count) {
      *gaveUp = true;
      break;
    }
  }
  sink = items;
  return p;
}

// The wide search of a variant whose rows parse is rows(p, stop) (as ParseRowsInRing): rows where matches are
// common, chains where nearly every item is a literal (random bytes, data packed already), for there making a
// row for every position costs more than walking the few chains. The rows parse a region at a time (4 KB,
// growing to 32 KB); after one whose last items were nearly all literals, the chains take over until they
// give up.
template <class RowsParse>
uint32_t ParseWide(const uint8_t* in, uint32_t n, uint32_t p, uint32_t stop, ItemSink& items, RowsParse rows) {
  // The first region is short, so that a parse of random bytes soon moves to the chains; the regions grow
  // while their items are not, so that on text the rows seldom start again.
  uint32_t region = 4096;
  constexpr uint32_t kLongestRegion = 32768;
  constexpr size_t kLooked = 1024;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;  // ((x & kLow7) + kLow7 | x) has bit 7 where x is not 0
  // A long parse starts with the chains where the thread's last one ended with them: the next chunk of random
  // bytes is random too, and elsewhere the chains give up after their first batch.
  static thread_local bool chainsAtEnd = false;
  bool literals = chainsAtEnd && stop - p >= region;
  for (;;) {
    if (literals) {
      bool gaveUp = false;
      uint32_t at = ParseChains(in, n, p, stop, items, &gaveUp);
      chainsAtEnd = !gaveUp;
      if (!gaveUp || at >= stop) return at;
      p = at;
    }
    uint32_t regionStop = stop - p > region ? p + region : stop;
    const uint8_t* codes = items.At().codes;
    uint32_t at = rows(p, regionStop);
    if (regionStop == stop || at == p) return at;
    // The region's last items decide, counted eight at a time.
    size_t count = size_t(items.At().codes - codes);
    size_t looked = count < kLooked ? count & ~size_t(7) : kLooked, matches = 0;
    for (const uint8_t* c = codes + count - looked; c < codes + count; c += 8) {
      uint64_t word = Load64(c);
      matches += uint32_t(__builtin_popcountll((((word & kLow7) + kLow7) | word) & ~kLow7));
    }
    literals = looked > 0 && 8 * matches <= looked;
    chainsAtEnd = chainsAtEnd && literals;
    region = literals ? 4096 : region < kLongestRegion ? 2 * region : kLongestRegion;
    p = at;
  }
}

}  // namespace
}  // namespace tobrak

#endif
