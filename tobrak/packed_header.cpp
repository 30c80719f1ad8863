// Reading a PackedBlock's header.
#include "tobrak/packed_header.h"

#include "tobrak/archive_format.h"

namespace tobrak {

bool ReadPackedHeader(const uint8_t* block, size_t size, PackedHeader* header) {
  if (size < 8) return false;
  header->packedLength = LoadLe32(block);
  header->unpackedLength = LoadLe32(block + 4);
  if (header->packedLength > size - 8) return false;
  // Every item costs at least one stream byte and yields at most 9 output bytes.
  return uint64_t(header->unpackedLength) <= 9 * uint64_t(header->packedLength);
}

}  // namespace tobrak
