// Writing a new entry's block, the directory and the header of an archive.
#include "tobrak/archive_writer.h"

#include <vector>

namespace tobrak {

ArchiveStatus ArchiveWriter::BeginEntry(uint64_t leastLength) {
  if (uint64_t(layout_.header.directoryOffset) + leastLength > UINT32_MAX || layout_.header.entryCount == UINT32_MAX)
    return ArchiveStatus::kTooLarge;
  blockLength_ = 0;
  return ArchiveStatus::kOk;
}

bool ArchiveWriter::Append(const void* bytes, size_t size) {
  if (!file_.WriteAt(layout_.header.directoryOffset + blockLength_, bytes, size)) return false;
  blockLength_ += size;
  return true;
}

bool ArchiveWriter::AppendFrom(PackInput& input, uint32_t size, bool* readFailed) {
  constexpr uint32_t kPiece = uint32_t(1) << 20;
  std::vector<uint8_t> buffer(size < kPiece ? size : kPiece);
  *readFailed = false;
  for (uint32_t offset = 0; offset < size;) {
    uint32_t piece = size - offset < kPiece ? size - offset : kPiece;
    const uint8_t* bytes = input.Fetch(offset, piece, buffer.data());
    if (bytes == nullptr) {
      *readFailed = true;
      return false;
    }
    if (!Append(bytes, piece)) return false;
    offset += piece;
  }
  return true;
}

bool ArchiveWriter::Rewrite(uint64_t offset, const void* bytes, size_t size) {
  return file_.WriteAt(layout_.header.directoryOffset + offset, bytes, size);
}

ArchiveStatus ArchiveWriter::EndEntry(uint8_t flag, const std::string& name) {
  uint64_t end = layout_.header.directoryOffset + blockLength_;
  if (end > UINT32_MAX) return ArchiveStatus::kTooLarge;
  layout_.entries.push_back(MakeEntry(name, flag, layout_.header.directoryOffset, uint32_t(blockLength_)));
  layout_.sound.push_back(true);
  layout_.header.directoryOffset = uint32_t(end);
  layout_.header.entryCount += 1;
  return ArchiveStatus::kOk;
}

bool ArchiveWriter::WriteDirectory() {
  std::vector<uint8_t> raw(layout_.entries.size() * kEntrySize);
  for (size_t i = 0; i < layout_.entries.size(); ++i) EncodeEntry(layout_.entries[i], &raw[i * kEntrySize]);
  return raw.empty() || file_.WriteAt(layout_.header.directoryOffset, raw.data(), raw.size());
}

bool ArchiveWriter::WriteHeader() {
  uint8_t raw[kHeaderSize];
  EncodeHeader(layout_.header, raw);
  return file_.WriteAt(0, raw, sizeof raw);
}

}  // namespace tobrak
