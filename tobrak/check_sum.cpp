// CRC-32 (reflected polynomial EDB88320h), four bits at a time from a table of 16 made by the compiler: 64
// bytes, the same in every build and safe from any thread.
#include "tobrak/check_sum.h"

namespace tobrak {
namespace {

struct NibbleTable {
  uint32_t entries[16];
};

constexpr NibbleTable MakeNibbleTable() {
  NibbleTable table{};
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 4; ++bit) value = value & 1 ? 0xEDB88320u ^ value >> 1 : value >> 1;
    table.entries[i] = value;
  }
  return table;
}

constexpr NibbleTable kNibbles = MakeNibbleTable();

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    crc = kNibbles.entries[crc & 15] ^ crc >> 4;
    crc = kNibbles.entries[crc & 15] ^ crc >> 4;
  }
  return ~crc;
}

}  // namespace tobrak
