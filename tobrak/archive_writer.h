// ArchiveWriter: adds one entry to an archive as the format lays it out: the new block where the directory
// was, then the directory one record longer, then the header.
#ifndef TOBRAK_ARCHIVE_WRITER_H
#define TOBRAK_ARCHIVE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/stream_packer.h"

namespace tobrak {

class ArchiveWriter {
public:
  // file holds the data area of the archive that layout describes (read by ReadArchive, not damaged).
  ArchiveWriter(ArchiveFile& file, ArchiveLayout& layout) : file_(file), layout_(layout) {}

  // Starts the new entry's block at the directory offset; kTooLarge if a block of leastLength bytes, or
  // one more entry, would take the archive past its 32-bit offsets and counts.
  ArchiveStatus BeginEntry(uint64_t leastLength);
  // Appends bytes to the block; false if writing fails.
  bool Append(const void* bytes, size_t size);
  // Appends the size bytes of input from offset 0 on, in pieces; false if reading (readFailed) or writing fails.
  bool AppendFrom(PackInput& input, uint32_t size, bool* readFailed);
  // Writes bytes over the block's bytes from offset on; false if writing fails.
  bool Rewrite(uint64_t offset, const void* bytes, size_t size);
  // Ends the block and adds its entry to the layout; kTooLarge if the block reaches past 4 GiB.
  ArchiveStatus EndEntry(uint8_t flag, const std::string& name);

  // Writes the directory behind the block; the header still describes the archive without the entry.
  bool WriteDirectory();
  // Writes the header that makes the new entry part of the archive.
  bool WriteHeader();
  // Where the archive's bytes end once the directory is written.
  uint64_t End() const { return DirectoryEnd(layout_.header); }

private:
  ArchiveFile& file_;
  ArchiveLayout& layout_;
  uint64_t blockLength_ = 0;
};

}  // namespace tobrak

#endif
