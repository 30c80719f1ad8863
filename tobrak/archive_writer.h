// ArchiveWriter: adds one entry to an archive as the format lays it out: the new block where the directory
// was, then the directory one record longer, then the header; with the format's 32-bit limits. Freestanding.
#ifndef TOBRAK_ARCHIVE_WRITER_H
#define TOBRAK_ARCHIVE_WRITER_H

#include <stddef.h>
#include <stdint.h>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/byte_source.h"

namespace tobrak {

// It takes a packer's stream as a ByteSink: what is written is appended to the block.
class ArchiveWriter : public ByteSink {
public:
  // file holds the data area of the archive that summary describes (checked, not damaged).
  ArchiveWriter(ArchiveFile& file, ArchiveSummary& summary) : file_(file), summary_(summary) {}

  // Starts the new entry's block at the directory offset; kTooLarge if a block of leastLength bytes, or
  // one more entry, would take the archive past its 32-bit offsets and counts.
  ArchiveStatus BeginEntry(uint64_t leastLength);
  // Appends bytes to the block; false if writing fails.
  bool Append(const void* bytes, size_t size);
  bool Write(const uint8_t* bytes, size_t size) override { return Append(bytes, size); }
  // Appends the size bytes of input from offset 0 on, in pieces through the buffer; false if reading
  // (readFailed) or writing fails.
  bool AppendFrom(ByteSource& input, uint32_t size, WorkBuffer buffer, bool* readFailed);
  // Writes bytes over the block's bytes from offset on; false if writing fails.
  bool Rewrite(uint64_t offset, const void* bytes, size_t size);

  // Ends the block and makes it the archive's new entry: the old directory's records, read from records at
  // offset, and the new one behind the block, the file cut there and flushed, then the header that makes the
  // entry part of the archive, flushed. kTooLarge if the block reaches past 4 GiB, kReadFailed or kWriteFailed.
  ArchiveStatus Complete(uint8_t flag, const char* name, ArchiveFile& records, uint64_t offset, WorkBuffer buffer);

private:
  ArchiveFile& file_;
  ArchiveSummary& summary_;
  uint64_t blockLength_ = 0;
};

}  // namespace tobrak

#endif
