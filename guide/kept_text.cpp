// Heap copies of guide texts: a block of length + 1 bytes each, allocated only when the heap can hold it.
#include "guide/kept_text.h"

#include "runtime/heap.h"

namespace {
const uint8_t EmptyText = 0;
}

uint8_t* KeepText(const char* chars, uint8_t count) {
    if (count == 0) return nullptr;
    uint16_t bytes = uint16_t(count + 1);
    if (LargestFreeBlock() < bytes) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(Allocate(bytes));
    if (block == nullptr) return nullptr;
    block[0] = count;
    for (uint8_t i = 0; i < count; ++i) block[i + 1] = uint8_t(chars[i]);
    return block;
}

void ReleaseText(uint8_t*& text) {
    if (text == nullptr) return;
    Release(text, uint16_t(text[0] + 1));
    text = nullptr;
}

TextRef KeptText(const uint8_t* text) { return TextRef(text != nullptr ? text : &EmptyText); }
