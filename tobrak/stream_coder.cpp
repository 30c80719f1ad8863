// Control words and data bytes: without branches, because whether a word completes follows the data.
#include "tobrak/stream_coder.h"

#include "tobrak/pack_items.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tobrak {
namespace {

inline uint32_t BitsOf(uint32_t code) { return 1 + 3 * (code != 0); }

inline uint64_t Load64(const uint8_t* at) {
  uint64_t word;
  __builtin_memcpy(&word, at, 8);
  return word;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

}  // namespace

void CodeItems(CoderState& state, const uint8_t* codes, const uint8_t* bytes, size_t count, uint8_t* buffer) {
  uint8_t* slot = buffer + state.slot;
  uint8_t* out = buffer + state.out;
  uint32_t pending = state.pending, used = state.used;
  auto codeItem = [&](size_t i) __attribute__((always_inline)) {
    uint32_t code = codes[i];
    uint32_t bits = BitsOf(code);
    uint32_t total = used + bits;  // below 20, so at most one word completes
    uint32_t full = total >> 4;
    used = total & 15;
    pending = pending << bits | code;
    // Until its word completes, a slot holds scratch, written over when it completes or at the end.
    StoreWord(slot, pending >> used);
    slot = full ? out : slot;
    out += 2 * full;
    *out++ = bytes[i];
  };
  // Four items of 9 bytes at distance 256 are sixteen 1 bits: they complete one word, and the next slot
  // goes in front of the data byte of the item that completes it, the same one in every four.
  auto codeFourFarthestLongest = [&]() __attribute__((always_inline)) {
    uint32_t completing = (15 - used) / 4;
    pending = pending << 16 | 0xFFFF;
    StoreWord(slot, pending >> used);
    __builtin_memset(out, 0, 6);
    slot = out + completing;
    StoreWord(slot, 0xFFFF);
    out += 6;
  };
  // Eight literals are eight 0 bits: they complete a word when the current one has 8 bits or more, and then
  // the next slot goes in front of the data byte of the literal that completes it. The bytes are copied as
  // one word, those behind that slot once more, two bytes further on.
  auto codeEightLiterals = [&](size_t i) __attribute__((always_inline)) {
    uint64_t data = Load64(bytes + i);
    uint32_t completing = 15 - used;  // the literal whose bit completes the word, if one does
    uint32_t total = used + 8;
    used = total & 15;
    pending <<= 8;
    StoreWord(slot, pending >> used);
    __builtin_memcpy(out, &data, 8);
    if (total >= 16) {
      uint64_t behind = data >> 8 * completing;
      __builtin_memcpy(out + completing + 2, &behind, 8);
      slot = out + completing;
      out += 2;
    }
    out += 8;
  };
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t group = Load64(codes + i);
    if (group == 0) {
      codeEightLiterals(i);
      continue;
    }
    if (group == kFarthestLongest * kEveryByte && Load64(bytes + i) == 0) {
      codeFourFarthestLongest();
      codeFourFarthestLongest();
      continue;
    }
    for (size_t k = i; k < i + 8; ++k) codeItem(k);
  }
  for (; i < count; ++i) codeItem(i);
  state.pending = pending;
  state.used = used;
  state.slot = size_t(slot - buffer);
  state.out = size_t(out - buffer);
}

uint64_t FlagBits(const uint8_t* codes, size_t count) {
  // Bit 7 of each byte of marked is set when the code byte is not 0.
  constexpr uint64_t kLow7 = 0x7F * kEveryByte;
  uint64_t matches = 0;
  size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  // Literals counted 16 at a time in byte lanes, summed before a lane can overflow: a pass over random bytes'
  // items takes 0.5 ms for 8 MB instead of 1.2.
  const __m128i zero = _mm_setzero_si128();
  __m128i literals = zero;
  while (i + 16 <= count) {
    size_t end = count - i > 16 * 255 ? i + 16 * 255 : count & ~size_t(15);
    __m128i lanes = zero;
    for (; i < end; i += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + i)), zero));
    literals = _mm_add_epi64(literals, _mm_sad_epu8(lanes, zero));
  }
  matches =
      i - uint64_t(_mm_cvtsi128_si64(literals)) - uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(literals, literals)));
#endif
  for (; i + 8 <= count; i += 8) {
    uint64_t word = Load64(codes + i);
    uint64_t marked = (((word & kLow7) + kLow7) | word) & ~kLow7;
    matches += ((marked >> 7) * kEveryByte) >> 56;
  }
  for (; i < count; ++i) matches += codes[i] != 0;
  return count + 3 * matches;
}

uint32_t LastFlagBits(uint32_t bits, const uint8_t* codes, size_t count) {
  // Every item has at least one bit, so the last 16 items hold the last 16 bits.
  for (size_t i = count > 16 ? count - 16 : 0; i < count; ++i) bits = bits << BitsOf(codes[i]) | codes[i];
  return bits & 0xFFFF;
}

}  // namespace tobrak
