// Control words and data bytes: without branches, because whether a word completes follows the data.
#include "tobrak/stream_coder.h"

namespace tobrak {
namespace {

inline uint32_t BitsOf(uint32_t code) { return 1 + 3 * (code != 0); }

}  // namespace

void CodeItems(CoderState& state, const uint8_t* codes, const uint8_t* bytes, size_t count, uint8_t* buffer) {
  uint8_t* slot = buffer + state.slot;
  uint8_t* out = buffer + state.out;
  uint32_t pending = state.pending, used = state.used;
  for (size_t i = 0; i < count; ++i) {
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
  }
  state.pending = pending;
  state.used = used;
  state.slot = size_t(slot - buffer);
  state.out = size_t(out - buffer);
}

uint64_t FlagBits(const uint8_t* codes, size_t count) {
  uint64_t matches = 0;
  for (size_t i = 0; i < count; ++i) matches += codes[i] != 0;
  return count + 3 * matches;
}

uint32_t LastFlagBits(uint32_t bits, const uint8_t* codes, size_t count) {
  // Every item has at least one bit, so the last 16 items hold the last 16 bits.
  for (size_t i = count > 16 ? count - 16 : 0; i < count; ++i) bits = bits << BitsOf(codes[i]) | codes[i];
  return bits & 0xFFFF;
}

}  // namespace tobrak
