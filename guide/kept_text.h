// Texts kept in heap blocks sized to the text (a length byte, then the characters); no block means empty.
#pragma once
#include <stdint.h>

#include "runtime/text.h"

// A heap copy of the first `count` characters, or nullptr when count is 0 or the heap cannot hold it.
uint8_t* KeepText(const char* chars, uint8_t count);
// Releases the block (its size is its length + 1) and marks the text absent.
void ReleaseText(uint8_t*& text);
// A view of a kept text; an absent text is empty.
TextRef KeptText(const uint8_t* text);
