// Writing and reading a PackedBlock's header.
#include "tobrak/packed_header.h"

#include "tobrak/archive_format.h"

namespace tobrak {

void EncodePackedHeader(uint32_t packedLength, uint32_t unpackedLength, uint8_t* at) {
  StoreLe32(at, packedLength);
  StoreLe32(at + 4, unpackedLength);
}

bool ReadPackedHeader(const uint8_t* block, size_t size, PackedHeader* header) {
  if (size < 8) return false;
  header->packedLength = LoadLe32(block);
  header->unpackedLength = LoadLe32(block + 4);
  if (header->packedLength > size - 8) return false;
  // Every item costs at least one stream byte and yields at most 9 output bytes.
  return uint64_t(header->unpackedLength) <= 9 * uint64_t(header->packedLength);
}

}  // namespace tobrak
