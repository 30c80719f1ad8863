// Items as the parse finds them, before they are coded into a stream, and the parse's signature.
#ifndef TOBRAK_PACK_ITEMS_H
#define TOBRAK_PACK_ITEMS_H

#include <cstdint>

namespace tobrak {

// Each item is a code and a data byte, in two arrays: code 0 is a literal (the data byte is the byte),
// 8 | length - 2 a match (its four flag bits; the data byte is 256 - distance).
struct ItemCursor {
  uint8_t* codes;
  uint8_t* bytes;
};

constexpr uint32_t kItemSlack = 16;  // a parse writes up to this many bytes past its last item in each array
// The code of 9 bytes at distance 256 (data byte 0): the item wherever bytes repeat at that distance.
constexpr uint8_t kFarthestLongest = 8 | 7;
constexpr uint32_t kFarthestLongestLength = 9;

inline uint32_t ItemLength(uint8_t code) { return code != 0 ? (code & 7u) + 2 : 1; }

// Parses the items that start at positions from `from` up to before `stop` of the n bytes at in, each with
// the 256 bytes before it as its window (fewer before position 256), and appends them at the cursor, which
// it advances. n is the end of the input, unless the input goes on and n is at least stop + 256. Returns
// the position after the last item. The arrays need room for stop - from items and kItemSlack bytes.
using ParseFunction = uint32_t (*)(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items);

}  // namespace tobrak

#endif
