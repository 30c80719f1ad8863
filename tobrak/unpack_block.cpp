// Unpacking of PackedBlocks: control words read as soon as the previous one is used up.
#include "tobrak/unpack_block.h"

namespace tobrak {

// Succeeds once unpackedLength bytes are out, whatever stream bytes remain; after false, out may
// be partly written.
bool UnpackStream(const uint8_t* stream, uint32_t packedLength, uint8_t* out, uint32_t unpackedLength) {
  uint32_t in = 0;
  uint32_t word = 0;
  int left = 0;
  auto nextWord = [&]() {
    if (packedLength - in < 2) return false;
    word = uint32_t(stream[in]) | uint32_t(stream[in + 1]) << 8;
    in += 2;
    left = 16;
    return true;
  };
  // The next word is loaded as soon as the last bit is taken, before the item's data byte, because
  // the packer reserves that word's slot in front of that byte.
  auto takeBit = [&](uint32_t* bit) {
    *bit = word >> 15 & 1;
    word = word << 1 & 0xFFFF;
    if (--left == 0) return nextWord();
    return true;
  };
  if (!nextWord()) return false;
  uint32_t produced = 0;
  while (produced < unpackedLength) {
    uint32_t bit;
    if (!takeBit(&bit)) return false;
    if (bit == 0) {
      if (in >= packedLength) return false;
      out[produced++] = stream[in++];
      continue;
    }
    uint32_t length = 0;
    for (int i = 0; i < 3; ++i) {
      if (!takeBit(&bit)) return false;
      length = length << 1 | bit;
    }
    // Bits 000 give length 2, bits 111 length 9.
    length += 2;
    if (in >= packedLength) return false;
    // Byte 0 means distance 256, byte 255 distance 1.
    uint32_t distance = 256 - stream[in++];
    if (distance > produced || length > unpackedLength - produced) return false;
    // Goes forward byte by byte because source and target may overlap: distance 1 with length 9
    // repeats the last byte nine times.
    for (uint32_t i = 0; i < length; ++i, ++produced) out[produced] = out[produced - distance];
  }
  return true;
}

bool UnpackBlock(const uint8_t* block, size_t size, std::vector<uint8_t>* data) {
  PackedHeader header;
  if (!ReadPackedHeader(block, size, &header)) return false;
  // ReadPackedHeader has limited this size to 9 times packedLength.
  data->assign(header.unpackedLength, 0);
  return UnpackStream(block + 8, header.packedLength, data->data(), header.unpackedLength);
}

}  // namespace tobrak
