// PackPlain: the packer at its plainest, for any size of input in a few kilobytes: the one-by-one search over
// the window kept in the input buffer, and one flag bit put at a time into control words, each filled in at the
// slot reserved for it. Freestanding: TOBRAK.EXE packs with it; the host's tests hold the fast packer to it.
#ifndef TOBRAK_PLAIN_PACKER_H
#define TOBRAK_PLAIN_PACKER_H

#include <stddef.h>
#include <stdint.h>

#include "tobrak/byte_source.h"
#include "tobrak/pack_result.h"

namespace tobrak {

// The caller's memory: the input buffer keeps the window and what is read ahead, the output buffer the stream
// until it is written.
struct PlainPackBuffers {
  uint8_t* input;
  uint32_t inputSize;  // at least kPlainInputLeast
  uint8_t* output;
  uint32_t outputSize;  // at least kPlainOutputLeast
};
constexpr uint32_t kPlainInputLeast = 512;
constexpr uint32_t kPlainOutputLeast = 64;

// Packs the n bytes of input (read in pieces from offset 0 on) into the stream of a PackedBlock (no header),
// written to output piece after piece.
PackResult PackPlain(uint32_t n, ByteSource& input, ByteSink& output, PlainPackBuffers buffers);

}  // namespace tobrak

#endif
