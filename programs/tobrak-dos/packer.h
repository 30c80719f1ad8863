// The packer of "-PAK" on DOS: the same greedy sliding-window coder as the host's (a window of 256 bytes, matches
// of 2 to 9 bytes, one-bit item flags in 16-bit control words), streaming: the input is read and the stream
// written in pieces, so a file of any size packs in a few kilobytes of memory.
#pragma once
#include <stdint.h>
#include "tobrak/archive_writer.h"
#include "tobrak/byte_source.h"

namespace dostobrak {

enum class PackStatus { Ok, ReadFailed, WriteFailed };

// Packs the `size` bytes of `input` into the new entry's block of `writer` (the stream, without the block's header)
// and sets `packedLength`.
PackStatus PackFile(tobrak::ByteSource& input, uint32_t size, tobrak::ArchiveWriter& writer, uint32_t& packedLength);

}  // namespace dostobrak
