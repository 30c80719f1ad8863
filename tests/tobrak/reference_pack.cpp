// The library's plain packer run over memory, with buffers so large that refilling its window costs nothing
// that the benchmark would see.
#include "tests/tobrak/reference_pack.h"

#include "tobrak/memory_bytes.h"
#include "tobrak/packed_header.h"
#include "tobrak/plain_packer.h"
#include "tobrak/plain_search.h"

namespace tobrak_test {

uint32_t ReferencePackBlock(uint32_t n, const uint8_t* in, uint8_t* area) {
  constexpr uint32_t kBuffer = uint32_t(1) << 16;
  static thread_local uint8_t window[tobrak::kWindow + kBuffer];
  static thread_local uint8_t stream[kBuffer];
  tobrak::MemoryInput input(in);
  tobrak::MemoryOutput output(area + tobrak::kPackedHeaderSize);
  tobrak::PackResult packed =
      tobrak::PackPlain(n, input, output, tobrak::PlainPackBuffers{window, sizeof window, stream, sizeof stream});
  tobrak::EncodePackedHeader(uint32_t(packed.packedLength), n, area);
  return uint32_t(packed.packedLength);
}

}  // namespace tobrak_test
