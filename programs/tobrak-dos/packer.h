// The packer of "-PAK" on DOS: the same greedy sliding-window coder as the host's (a window of 256 bytes, matches
// of 2 to 9 bytes, one-bit item flags in 16-bit control words), streaming: the input is read and the stream
// written in pieces, so a file of any size packs in a few kilobytes of memory.
#pragma once
#include <stdint.h>
#include "runtime/files.h"

namespace dostobrak {

enum class PackStatus { Ok, ReadFailed, WriteFailed };

// Reads exactly `bytes` bytes of the file to pack at `offset`; false if they cannot be read.
using ReadData = bool (*)(uint32_t offset, void* buffer, uint16_t bytes);

// Packs the `size` bytes that `read` gives into `archive` from `offset` on (the stream, without the block's header)
// and sets `packedLength`.
PackStatus PackFile(ReadData read, uint32_t size, DosFile& archive, uint32_t offset, uint32_t& packedLength);

}  // namespace dostobrak
