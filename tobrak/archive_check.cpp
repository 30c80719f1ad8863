// Reading an archive's header and directory and checking each against the file.
#include "tobrak/archive_check.h"

#include <new>

#include "tobrak/unpack_block.h"

namespace tobrak {

bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size) {
  return file.ReadAt(offset, buffer, size) == (long long)size;
}

namespace {

// Whether the entry is sound: its block lies inside the data area, its flag is one the format has, and a
// packed block's header fits the entry's length. kReadFailed if that header cannot be read.
ArchiveStatus CheckEntry(ArchiveFile& file, const ArchiveHeader& header, const DirectoryEntry& entry, bool* sound) {
  *sound = EntryFits(header, entry) && (entry.flag == kFlagStored || entry.flag == kFlagPacked);
  if (!*sound || entry.flag != kFlagPacked) return ArchiveStatus::kOk;
  uint8_t raw[8];
  PackedHeader packed;
  if (entry.length < sizeof raw) {
    *sound = false;
    return ArchiveStatus::kOk;
  }
  if (!ReadExactlyAt(file, entry.position, raw, sizeof raw)) return ArchiveStatus::kReadFailed;
  *sound = ReadPackedHeader(raw, entry.length, &packed);  // reads the header's 8 bytes only
  return ArchiveStatus::kOk;
}

}  // namespace

ArchiveStatus ReadArchive(ArchiveFile& file, ArchiveLayout* layout) {
  *layout = ArchiveLayout();
  uint8_t raw[kHeaderSize] = {};
  long long got = file.ReadAt(0, raw, kHeaderSize);
  if (got < 0) return ArchiveStatus::kReadFailed;
  ArchiveHeader header = DecodeHeader(raw);
  if (got < 4 || header.magic != kArchiveMagic) return ArchiveStatus::kNotArchive;
  uint64_t size = 0;
  if (!file.GetSize(&size)) return ArchiveStatus::kReadFailed;
  if (got < kHeaderSize || !DirectoryFits(header, size)) return ArchiveStatus::kDamaged;
  uint64_t tailSize = size - DirectoryEnd(header);
  uint8_t tail[kPaddingLimit];
  bool padded = tailSize <= kPaddingLimit;
  if (padded && !ReadExactlyAt(file, DirectoryEnd(header), tail, size_t(tailSize))) return ArchiveStatus::kReadFailed;
  try {
    std::vector<uint8_t> directory(size_t(header.entryCount) * kEntrySize);
    if (!directory.empty() && !ReadExactlyAt(file, header.directoryOffset, directory.data(), directory.size()))
      return ArchiveStatus::kReadFailed;
    layout->entries.reserve(header.entryCount + size_t(1));
    layout->sound.reserve(header.entryCount + size_t(1));
    layout->damaged = !padded || !IsPadding(tail, tailSize);
    for (uint32_t i = 0; i < header.entryCount; ++i) {
      layout->entries.push_back(DecodeEntry(&directory[i * kEntrySize]));
      bool sound = false;
      if (CheckEntry(file, header, layout->entries.back(), &sound) != ArchiveStatus::kOk) {
        *layout = ArchiveLayout();
        return ArchiveStatus::kReadFailed;
      }
      layout->sound.push_back(sound);
      layout->damaged = layout->damaged || !sound;
    }
  } catch (const std::bad_alloc&) {
    *layout = ArchiveLayout();
    return ArchiveStatus::kNoMemory;
  }
  layout->header = header;
  layout->fileSize = size;
  return ArchiveStatus::kOk;
}

}  // namespace tobrak
