// Texts kept in heap blocks sized to the text (a length byte, then the characters). A kept text is named by a
// 16-bit handle, its heap offset + 1, so that the entry objects stay small; 0 is an absent text, which reads as empty.
#pragma once
#include <stdint.h>

#include "platform/text.h"

using KeptTextHandle = uint16_t;
constexpr KeptTextHandle NoKeptText = 0;

// A heap copy of the first `count` characters, or NoKeptText when count is 0 or the heap cannot hold it.
KeptTextHandle KeepText(const char* chars, uint8_t count);
// Releases the block (its size is its length + 1) and marks the text absent.
void ReleaseText(KeptTextHandle& text);
TextRef KeptText(KeptTextHandle text);
