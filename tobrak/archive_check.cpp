// Reading an archive's header and directory and checking each against the file.
#include "tobrak/archive_check.h"

#include "tobrak/packed_header.h"

namespace tobrak {

bool ReadExactlyAt(ArchiveFile& file, uint64_t offset, void* buffer, size_t size) {
  return file.ReadAt(offset, buffer, size) == (long long)size;
}

bool CopyBytes(ArchiveFile& from, uint64_t fromOffset, ArchiveFile& to, uint64_t toOffset, uint64_t size,
               WorkBuffer buffer, bool* readFailed) {
  for (uint64_t done = 0; done < size;) {
    size_t piece = size - done < buffer.size ? size_t(size - done) : buffer.size;
    if (!ReadExactlyAt(from, fromOffset + done, buffer.bytes, piece)) {
      if (readFailed != nullptr) *readFailed = true;
      return false;
    }
    if (!to.WriteAt(toOffset + done, buffer.bytes, piece)) return false;
    done += piece;
  }
  return true;
}

const char* StatusMessage(ArchiveStatus status) {
  switch (status) {
  case ArchiveStatus::kNotArchive: return "This is not resource file!";
  case ArchiveStatus::kDamaged: return "Damaged resource file!";
  case ArchiveStatus::kWriteFailed: return "Cannot write resource file!";
  case ArchiveStatus::kTooLarge: return "Resource file too large!";
  case ArchiveStatus::kNoMemory: return "Not enough memory!";
  default: return "Cannot read resource file!";
  }
}

ArchiveStatus DirectoryReader::Read(uint32_t index, DirectoryEntry* entry, bool* sound) {
  if (index < first_ || index - first_ >= count_) {
    count_ = 0;
    uint32_t room = uint32_t(buffer_.size / kEntrySize < UINT32_MAX ? buffer_.size / kEntrySize : UINT32_MAX);
    uint32_t count = header_.entryCount - index < room ? header_.entryCount - index : room;
    if (!ReadExactlyAt(file_, header_.directoryOffset + uint64_t(index) * kEntrySize, buffer_.bytes,
                       size_t(count) * kEntrySize))
      return ArchiveStatus::kReadFailed;
    first_ = index;
    count_ = count;
  }
  *entry = DecodeEntry(buffer_.bytes + size_t(index - first_) * kEntrySize);
  *sound = EntryFits(header_, *entry) && (entry->flag == kFlagStored || entry->flag == kFlagPacked);
  if (!*sound || entry->flag != kFlagPacked) return ArchiveStatus::kOk;
  uint8_t raw[8];
  PackedHeader packed;
  if (entry->length < sizeof raw) {
    *sound = false;
    return ArchiveStatus::kOk;
  }
  if (!ReadExactlyAt(file_, entry->position, raw, sizeof raw)) return ArchiveStatus::kReadFailed;
  *sound = ReadPackedHeader(raw, entry->length, &packed);  // reads the header's 8 bytes only
  return ArchiveStatus::kOk;
}

ArchiveStatus CheckArchive(ArchiveFile& file, WorkBuffer buffer, ArchiveSummary* summary, EntryVisitor* visitor) {
  *summary = ArchiveSummary();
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
  bool damaged = !padded || !IsPadding(tail, tailSize);
  DirectoryReader directory(file, header, buffer);
  for (uint32_t i = 0; i < header.entryCount; ++i) {
    DirectoryEntry entry;
    bool sound = false;
    if (directory.Read(i, &entry, &sound) != ArchiveStatus::kOk) return ArchiveStatus::kReadFailed;
    if (visitor != nullptr) visitor->Visit(entry, sound);
    damaged = damaged || !sound;
  }
  summary->header = header;
  summary->fileSize = size;
  summary->damaged = damaged;
  return ArchiveStatus::kOk;
}

}  // namespace tobrak
