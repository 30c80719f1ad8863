// Crc32: the CRC-32 of zip and PNG, for telling a whole record from a damaged one.
#ifndef TOBRAK_CHECK_SUM_H
#define TOBRAK_CHECK_SUM_H

#include <cstddef>
#include <cstdint>

namespace tobrak {

// The CRC of the bytes; crc is the value of the bytes before them, to go on from.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

}  // namespace tobrak

#endif
