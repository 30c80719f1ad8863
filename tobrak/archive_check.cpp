// Reading an archive's header and directory and checking each against the file.
#include "tobrak/archive_check.h"

#include <new>

namespace tobrak {

bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size) {
  return file.ReadAt(offset, buffer, size) == (long long)size;
}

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
      layout->sound.push_back(EntryFits(header, layout->entries.back()));
      layout->damaged = layout->damaged || !layout->sound.back();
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
