// The program's heap: a first-fit free list kept inside the free blocks themselves, sorted by address and merged
// on release, so blocks carry no header and are given back with the size they were allocated with.
#include "runtime/heap.h"
#include "platform/runtime_platform.h"

namespace {
// Every block is a multiple of 4 bytes, room for the free-list node that a free block holds.
enum : uint16_t { Granule = 4, NoBlock = 0xFFFF };

struct FreeNode {
    uint16_t next;  // offset of the next free block, NoBlock at the end
    uint16_t size;
};

uint8_t* Base;
uint16_t FirstFree = NoBlock;

FreeNode& Node(uint16_t offset) { return *reinterpret_cast<FreeNode*>(Base + offset); }
uint16_t Rounded(uint16_t bytes) { return uint16_t((uint32_t(bytes) + Granule - 1) & ~uint32_t(Granule - 1)); }
}  // namespace

void InitHeap() {
    Base = PlatformHeapArea();
    FirstFree = 0;
    Node(0).next = NoBlock;
    Node(0).size = HeapSize;
}

uint16_t LargestFreeBlock() {
    uint16_t largest = 0;
    for (uint16_t at = FirstFree; at != NoBlock; at = Node(at).next) {
        if (Node(at).size > largest) largest = Node(at).size;
    }
    return largest;
}

uint16_t FreeHeapBytes() {
    uint16_t total = 0;
    for (uint16_t at = FirstFree; at != NoBlock; at = Node(at).next) total = uint16_t(total + Node(at).size);
    return total;
}

void* Allocate(uint16_t bytes) {
    if (bytes == 0 || bytes > HeapSize) return nullptr;
    uint16_t size = Rounded(bytes);
    uint16_t previous = NoBlock;
    for (uint16_t at = FirstFree; at != NoBlock; previous = at, at = Node(at).next) {
        FreeNode& block = Node(at);
        if (block.size < size) continue;
        uint16_t rest = NoBlock;
        if (block.size == size) {
            rest = block.next;
        } else {
            rest = uint16_t(at + size);
            Node(rest).next = block.next;
            Node(rest).size = uint16_t(block.size - size);
        }
        if (previous == NoBlock) FirstFree = rest;
        else Node(previous).next = rest;
        return Base + at;
    }
    return nullptr;
}

void Release(void* block, uint16_t bytes) {
    uint8_t* p = static_cast<uint8_t*>(block);
    if (p == nullptr || bytes == 0 || p < Base || p >= Base + HeapSize) return;
    uint16_t at = uint16_t(p - Base);
    uint16_t size = Rounded(bytes);
    uint16_t previous = NoBlock;
    uint16_t next = FirstFree;
    while (next != NoBlock && next < at) {
        previous = next;
        next = Node(next).next;
    }
    Node(at).size = size;
    Node(at).next = next;
    if (next != NoBlock && uint16_t(at + size) == next) {
        Node(at).size = uint16_t(size + Node(next).size);
        Node(at).next = Node(next).next;
    }
    if (previous == NoBlock) {
        FirstFree = at;
    } else if (uint16_t(previous + Node(previous).size) == at) {
        Node(previous).size = uint16_t(Node(previous).size + Node(at).size);
        Node(previous).next = Node(at).next;
    } else {
        Node(previous).next = at;
    }
}

void* HeapBase() { return PlatformHeapArea(); }
void* HeapTop() { return PlatformHeapArea() + HeapSize; }
