// PackStream: the packer for input of any size, read in pieces and parsed on several threads, with the
// stream written out in pieces as it is done; the bytes are those of the one-thread exhaustive search.
#ifndef TOBRAK_STREAM_PACKER_H
#define TOBRAK_STREAM_PACKER_H

#include <cstddef>
#include <cstdint>

#include "tobrak/byte_source.h"
#include "tobrak/pack_result.h"
#include "tobrak/pack_items.h"

namespace tobrak {

// Where the packer reads its input, as an add reads what it stores.
using PackInput = ByteSource;

// Where the packer writes the stream, piece after piece.
using PackOutput = ByteSink;

struct PackOptions {
  ParseFunction parse;
  uint32_t threads;    // threads at most, the calling one included
  uint32_t chunkSize;  // input bytes a thread parses at a time
  // The calling thread packs alone until two chunks in a row parse slower than this many bytes a second,
  // or one slower than a quarter of it (infinity: from the second chunk on all threads work).
  double quickParse;
};

// The widest parse the processor has, a thread per processor the process may use (UsableProcessors), chunks
// of 128 KB, one thread while chunks parse at more than 1 GB/s.
PackOptions DefaultPackOptions();

// Packs the n bytes of input into the stream of a PackedBlock (no header) written to output. Throws
// std::bad_alloc when memory runs out.
PackResult PackStream(uint32_t n, PackInput& input, PackOutput& output, const PackOptions& options);

}  // namespace tobrak

#endif
