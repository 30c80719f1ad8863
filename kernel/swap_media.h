// The swap media the program can allocate, in the order of preference: the first that can be had holds the image.
#pragma once
#include <stdint.h>

struct SwapMediumRow {
    uint8_t Medium;  // the Medium_ value the kernel's resident routines know it by (kernel/swap_media.S)
    // Obtains room for two images of ResidentParams.SwapLength bytes and records in KernelBlock what the resident
    // routines need; true when the medium can hold the image.
    bool (*Allocate)();
};
extern const SwapMediumRow SwapMedia[];
extern const uint8_t SwapMediumCount;

bool AllocateXms();
bool AllocateEms();
bool AllocateSwapFile();
