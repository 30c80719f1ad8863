// CRC-32 (reflected polynomial EDB88320h), a byte at a time from a table made on first use.
#include "tobrak/check_sum.h"

namespace tobrak {
namespace {

struct CrcTable {
  uint32_t entries[256];
  CrcTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit) value = value & 1 ? 0xEDB88320u ^ value >> 1 : value >> 1;
      entries[i] = value;
    }
  }
};

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc) {
  static const CrcTable table;
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ crc >> 8;
  return ~crc;
}

}  // namespace tobrak
