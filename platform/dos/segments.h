// The DOS build's own segment registers, for code that hands out far addresses of its code or data.
#pragma once
#include <stdint.h>

inline uint16_t CodeSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

inline uint16_t DataSegment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Offset of a function or code label in the code segment.
template <typename Function>
inline uint16_t CodeOffset(Function* function) {
    return uint16_t(reinterpret_cast<uintptr_t>(function));
}
