// The DOS build's own segment registers and stack pointer, read inline for the seam (platform/machine.h).
// Included by platform/machine.h in the DOS build; include that instead.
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

// SS:SP where the caller is (inlined into it, so SP is the caller's own).
__attribute__((always_inline)) inline FarPointer CurrentStack() {
    FarPointer stack;
    asm volatile("movw %%ss, %0\n\tmovw %%sp, %1" : "=r"(stack.Segment), "=r"(stack.Offset));
    return stack;
}

// Offset of a function or code label in the code segment.
template <typename Function>
inline uint16_t CodeOffset(Function* function) {
    return uint16_t(reinterpret_cast<uintptr_t>(function));
}
