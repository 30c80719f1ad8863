// Straightforward exhaustive-search packer: farthest candidate first, equal lengths keep the farther one.
#include "tests/tobrak/reference_pack.h"

namespace tobrak_test {

// Packs n bytes greedily into area: two little-endian 32-bit lengths, packed then original,
// followed by 16-bit control words mixed with literal and distance bytes. putBit reserves the next
// control word as soon as one fills, so flags must be put before the byte they describe. The
// result leaves out the 8 length bytes, and empty input gives 2.
uint32_t ReferencePackBlock(uint32_t n, const uint8_t* in, uint8_t* area) {
  uint8_t* stream = area + 8;
  uint8_t* slot = stream;
  uint8_t* o = stream + 2;
  uint32_t w = 0;
  int c = 16;
  auto putBit = [&](uint32_t b) {
    w = (w * 2 + b) % 65536;
    if (--c == 0) {
      slot[0] = uint8_t(w);
      slot[1] = uint8_t(w >> 8);
      slot = o;
      o += 2;
      c = 16;
    }
  };
  uint32_t p = 0;
  while (p < n) {
    uint8_t x = in[p];
    uint32_t best = 0;
    uint32_t bestDistance = 0;
    for (uint32_t d = p < 256 ? p : 256; d >= 1; --d) {
      if (best == 9) break;
      if (in[p - d] != x) continue;
      uint32_t length = 1;
      // The match may run into itself: abababab at p = 2, d = 2 gives length 6.
      for (uint32_t q = p + 1; q < n && length < 9 && in[q] == in[q - d]; ++q) ++length;
      if (length > best) {
        best = length;
        bestDistance = d;
      }
    }
    if (best < 2) {
      putBit(0);
      *o++ = x;
      p += 1;
    } else {
      putBit(1);
      for (int bit = 2; bit >= 0; --bit) putBit((best - 2) >> bit & 1);
      *o++ = uint8_t((256 - bestDistance) % 256);
      p += best;
    }
  }
  uint32_t last = c != 16 ? (w << c) % 65536 : 0;
  slot[0] = uint8_t(last);
  slot[1] = uint8_t(last >> 8);
  uint32_t packedLength = uint32_t(o - stream);
  for (int i = 0; i < 4; ++i) {
    area[i] = uint8_t(packedLength >> 8 * i);
    area[4 + i] = uint8_t(n >> 8 * i);
  }
  return packedLength;
}

}  // namespace tobrak_test
