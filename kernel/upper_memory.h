// Upper memory for the resident part: an upper memory block from DOS, and the PSP and kernel copied into it.
#pragma once
#include <stdint.h>

// DOS's upper memory link state (INT 21h AX=5802h) in `linked`; false where DOS has no such call.
bool UpperMemoryLink(uint8_t& linked);
// Links (1) or unlinks (0) the upper memory blocks to the chain (AX=5803h); false where DOS has no upper memory.
bool SetUpperMemoryLink(uint8_t linked);

// A block of `paragraphs` in upper memory, or 0 when DOS has none that large (or no upper memory at all). The upper
// blocks are linked and the allocation strategy is "high only" for the allocation; both are put back as they were.
uint16_t AllocateUpperBlock(uint16_t paragraphs);

// Copies the PSP and the kernel (`paragraphs` from `from`) into the block at `to` and makes the copy a PSP of its
// own: its handle table pointer, no environment, its end of memory, its memory block owned by itself under the
// program's name. The copy is not yet current; `from` stays as it was.
void CopyResidentPart(uint16_t from, uint16_t to, uint16_t paragraphs);
