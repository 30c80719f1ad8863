// libFuzzer target: any bytes as a resource archive, opened, listed, and every entry read and unpacked by the reader.
// Besides the sanitizers' checks: an archive the reader accepts is described whole by its directory, and what it
// reads is what the file holds there.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz_input.h"
#include "tobrak/archive_reader.h"
#include "tobrak/unpack_block.h"

using tobrak::ArchiveReader;
using tobrak::ArchiveStatus;

namespace {

void CheckEntries(const ArchiveReader& reader, const uint8_t* data, size_t size) {
    const tobrak::ArchiveHeader& header = reader.Header();
    FuzzCheck(reader.Entries().size() == header.entryCount);
    FuzzCheck(tobrak::DirectoryEnd(header) <= size && size - tobrak::DirectoryEnd(header) <= tobrak::kPaddingLimit);
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
        const tobrak::DirectoryEntry& entry = reader.Entries()[i];
        FuzzCheck(tobrak::EntryFits(header, entry) && entry.name[tobrak::kNameLength] == 0);
        long found = reader.Find(entry.name);
        FuzzCheck(found >= 0 && size_t(found) <= i);
        std::vector<uint8_t> bytes;
        FuzzCheck(reader.ReadEntry(i, &bytes) == ArchiveStatus::kOk);
        FuzzCheck(bytes.size() == entry.length);
        FuzzCheck(entry.length == 0 || std::memcmp(bytes.data(), data + entry.position, entry.length) == 0);
        std::vector<uint8_t> resource;
        ArchiveStatus status = reader.ReadResource(i, &resource);
        if (entry.flag == tobrak::kFlagStored) FuzzCheck(status == ArchiveStatus::kOk && resource == bytes);
        tobrak::PackedHeader packed;
        if (entry.flag == tobrak::kFlagPacked && status == ArchiveStatus::kOk)
            FuzzCheck(tobrak::ReadPackedHeader(bytes.data(), bytes.size(), &packed) &&
                      resource.size() == packed.unpackedLength);
        if (status != ArchiveStatus::kOk) FuzzCheck(status == ArchiveStatus::kDamaged && resource.empty());
    }
    std::vector<uint8_t> past;
    FuzzCheck(reader.ReadResource(reader.Entries().size(), &past) == ArchiveStatus::kNoSuchEntry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzFolder() + "/FUZZ.RES";
    WriteFuzzInput(path, data, size);
    ArchiveReader reader;
    ArchiveStatus status = reader.Open(path);
    if (status == ArchiveStatus::kOk) CheckEntries(reader, data, size);
    else
        FuzzCheck((status == ArchiveStatus::kNotArchive || status == ArchiveStatus::kDamaged) &&
                  reader.Entries().empty());
    return 0;
}
