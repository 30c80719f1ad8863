// The program's heap: a fixed block of 25,600 bytes with a largest-free-block query and free-with-size.
#pragma once
#include <stdint.h>
#include "platform/runtime_platform.h"

void InitHeap();
// Size of the largest block that Allocate can hand out now.
uint16_t LargestFreeBlock();
// Sum of all free bytes.
uint16_t FreeHeapBytes();
// A block of `bytes` bytes, or nullptr when no free block is that large.
void* Allocate(uint16_t bytes);
// Gives back a block with the size it was allocated with.
void Release(void* block, uint16_t bytes);
// Bounds of the heap area (for the resident kernel, which swaps everything up to the heap's top).
void* HeapBase();
void* HeapTop();
