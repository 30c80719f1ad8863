// The packer that the others are held to: the library's plain packer (tobrak/plain_packer.h, TOBRAK.EXE's), every
// candidate compared byte by byte, one bit put at a time. The tests compare PackBlock with it; the benchmark
// measures against it.
#ifndef TOBRAK_TESTS_REFERENCE_PACK_H
#define TOBRAK_TESTS_REFERENCE_PACK_H

#include <cstdint>

namespace tobrak_test {

uint32_t ReferencePackBlock(uint32_t n, const uint8_t* input, uint8_t* area);

}  // namespace tobrak_test

#endif
