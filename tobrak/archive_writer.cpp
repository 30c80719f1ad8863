// Writing a new entry's block, the directory and the header of an archive.
#include "tobrak/archive_writer.h"

namespace tobrak {

// Starts a block by resetting its length; Append then grows it and Complete turns it into an
// entry. The sum is taken in 64 bits, so it isn't cut to 32 before the comparison.
ArchiveStatus ArchiveWriter::BeginEntry(uint64_t leastLength) {
  if (uint64_t(summary_.header.directoryOffset) + leastLength > UINT32_MAX || summary_.header.entryCount == UINT32_MAX)
    return ArchiveStatus::kTooLarge;
  blockLength_ = 0;
  return ArchiveStatus::kOk;
}

bool ArchiveWriter::Append(const void* bytes, size_t size) {
  // The length grows only after a successful write, so a failed piece is not counted.
  if (!file_.WriteAt(summary_.header.directoryOffset + blockLength_, bytes, size)) return false;
  blockLength_ += size;
  return true;
}

bool ArchiveWriter::AppendFrom(ByteSource& input, uint32_t size, WorkBuffer buffer, bool* readFailed) {
  *readFailed = false;
  for (uint32_t offset = 0; offset < size;) {
    // With size 100 and a buffer of 40, the pieces are 40, 40 and 20 bytes.
    uint32_t piece = size - offset < buffer.size ? size - offset : uint32_t(buffer.size);
    const uint8_t* bytes = input.Fetch(offset, piece, buffer.bytes);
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
  // Leaves blockLength_ alone, so later appends still go to the block's end.
  return file_.WriteAt(summary_.header.directoryOffset + offset, bytes, size);
}

ArchiveStatus ArchiveWriter::Complete(uint8_t flag, const char* name, ArchiveFile& records, uint64_t offset,
                                      WorkBuffer buffer) {
  // Changes go into a copy, so a failure leaves summary_ as it was.
  ArchiveHeader header = summary_.header;
  uint64_t end = header.directoryOffset + blockLength_;
  if (end > UINT32_MAX) return ArchiveStatus::kTooLarge;
  DirectoryEntry entry = MakeEntry(name, flag, header.directoryOffset, uint32_t(blockLength_));
  header.directoryOffset = uint32_t(end);
  header.entryCount += 1;
  // The old records and the new one go out as the buffer fills: in one write when they fit.
  uint64_t size = uint64_t(header.entryCount) * kEntrySize;
  // Whole records only, so none is split between pieces; the buffer must hold at least one.
  size_t room = buffer.size - buffer.size % kEntrySize;
  for (uint64_t done = 0; done < size;) {
    size_t piece = size - done < room ? size_t(size - done) : room;
    // The last piece keeps its final slot for the new record: with three records and room for two,
    // the pieces read two old records, then none.
    size_t old = done + piece < size ? piece : piece - kEntrySize;
    if (!ReadExactlyAt(records, offset + done, buffer.bytes, old)) return ArchiveStatus::kReadFailed;
    if (old != piece) EncodeEntry(entry, buffer.bytes + old);
    if (!file_.WriteAt(header.directoryOffset + done, buffer.bytes, piece)) return ArchiveStatus::kWriteFailed;
    done += piece;
  }
  uint8_t raw[kHeaderSize];
  EncodeHeader(header, raw);
  // The directory is flushed before the header that points to it is written.
  if (!file_.SetSize(DirectoryEnd(header)) || !file_.Flush() || !file_.WriteAt(0, raw, sizeof raw) || !file_.Flush())
    return ArchiveStatus::kWriteFailed;
  summary_.header = header;
  summary_.fileSize = DirectoryEnd(header);
  summary_.damaged = false;
  blockLength_ = 0;
  return ArchiveStatus::kOk;
}

}  // namespace tobrak
