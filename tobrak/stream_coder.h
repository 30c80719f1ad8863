// Coding items into a packed stream: flag bits gathered into control words, interleaved with the data bytes.
#ifndef TOBRAK_STREAM_CODER_H
#define TOBRAK_STREAM_CODER_H

#include <cstddef>
#include <cstdint>

namespace tobrak {

// The items' flag bits fill 16-bit control words from bit 15 down. The first word's slot is the start of
// the stream; when a bit completes a word, the next word's slot is reserved at the current output
// position, in front of that item's data byte.
struct CoderState {
  uint32_t pending;  // the bits put so far, the last `used` of them the current word's
  uint32_t used;
  size_t slot;  // the current word's slot in the buffer
  size_t out;   // the output position in the buffer
};

// Bytes of buffer behind state.out that coding count items may take, with the few bytes of scratch that
// coding a group of literals writes past its end.
inline size_t CodedRoom(size_t count) { return count + 2 * (count / 4 + 1) + 16; }

// Codes count items (for each a code, 0 a literal or else a match's four flag bits, and a data byte) into
// buffer at state's positions, and advances state.
void CodeItems(CoderState& state, const uint8_t* codes, const uint8_t* bytes, size_t count, uint8_t* buffer);

// The number of flag bits of count items.
uint64_t FlagBits(const uint8_t* codes, size_t count);

// bits (the flag bits before the items, the last ones lowest) followed by the flag bits of count items;
// only the last 16 bits are kept.
uint32_t LastFlagBits(uint32_t bits, const uint8_t* codes, size_t count);

// The last word once no more bits come: its unused low bits 0; 0 if it has no bits.
inline uint32_t LastWord(uint32_t pending, uint32_t used) { return (pending << (16 - used)) & 0xFFFF; }

inline void StoreWord(uint8_t* at, uint32_t word) {
  at[0] = uint8_t(word);
  at[1] = uint8_t(word >> 8);
}

}  // namespace tobrak

#endif
