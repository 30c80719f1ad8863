// libFuzzer target: any bytes as a packed block. A block that unpacks gives the length its header announces, and
// what it gives, packed again, unpacks to the same bytes.
#include <cstdint>
#include <vector>

#include "tests/support/fuzz_input.h"
#include "tobrak/pack_block.h"
#include "tobrak/unpack_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> unpacked;
    tobrak::PackedHeader header;
    bool fits = tobrak::ReadPackedHeader(data, size, &header);
    if (!tobrak::UnpackBlock(data, size, &unpacked)) return 0;
    FuzzCheck(fits && unpacked.size() == header.unpackedLength);
    FuzzCheck(uint64_t(header.packedLength) + tobrak::kPackedHeaderSize <= size);
    std::vector<uint8_t> area(tobrak::PackedBlockBound(unpacked.size()));
    uint32_t packedLength = tobrak::PackBlock(uint32_t(unpacked.size()), unpacked.data(), area.data());
    FuzzCheck(packedLength + tobrak::kPackedHeaderSize <= area.size());
    std::vector<uint8_t> again;
    FuzzCheck(tobrak::UnpackBlock(area.data(), packedLength + tobrak::kPackedHeaderSize, &again) && again == unpacked);
    return 0;
}
