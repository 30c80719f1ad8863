// The instruction-set variants of the parse, and the choice among them at run time. All give the same items.
#ifndef TOBRAK_PACK_VARIANTS_H
#define TOBRAK_PACK_VARIANTS_H

#include <cstdint>

#include "tobrak/pack_items.h"

namespace tobrak {

// SSE2 (or plain bytes on other processors); runs everywhere.
uint32_t ParsePortable(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items);

#if defined(__x86_64__)
// AVX2; call only when the processor has it.
uint32_t ParseAvx2(const uint8_t* in, uint32_t n, uint32_t from, uint32_t stop, ItemCursor* items);
#endif

// The widest variant the processor offers.
ParseFunction BestParse();

}  // namespace tobrak

#endif
