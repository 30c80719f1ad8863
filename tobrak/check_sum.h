// Crc32: the CRC-32 of zip and PNG, for telling a whole record from a damaged one. Freestanding: TOBRAK.EXE
// uses it as the host build does.
#ifndef TOBRAK_CHECK_SUM_H
#define TOBRAK_CHECK_SUM_H

#include <stddef.h>
#include <stdint.h>

namespace tobrak {

// The CRC of the bytes; crc is the value of the bytes before them, to go on from.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

}  // namespace tobrak

#endif
