// Heap copies of guide texts: a block of length + 1 bytes each, allocated only when the heap can hold it.
#include "guide/kept_text.h"

#include "runtime/heap.h"

namespace {

const uint8_t EmptyText = 0;

uint8_t* Block(KeptTextHandle text) { return static_cast<uint8_t*>(HeapBase()) + (text - 1); }

}  // namespace

KeptTextHandle KeepText(const char* chars, uint8_t count) {
    if (count == 0) return NoKeptText;
    uint8_t* block = static_cast<uint8_t*>(Allocate(uint16_t(count + 1)));
    if (block == nullptr) return NoKeptText;
    block[0] = count;
    __builtin_memcpy(block + 1, chars, count);
    return KeptTextHandle(block - static_cast<uint8_t*>(HeapBase()) + 1);
}

void ReleaseText(KeptTextHandle& text) {
    if (text == NoKeptText) return;
    uint8_t* block = Block(text);
    Release(block, uint16_t(block[0] + 1));
    text = NoKeptText;
}

TextRef KeptText(KeptTextHandle text) { return TextRef(text != NoKeptText ? Block(text) : &EmptyText); }
