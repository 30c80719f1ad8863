// The swap media the program can allocate, in the order of kernel/swap_media_list.h: the first that can be had
// holds the image.
#pragma once
#include <stdint.h>
#include "kernel/swap_media_list.h"

struct SwapMediumRow {
    uint8_t Medium;  // the Medium_ value the kernel's resident routines know it by (kernel/swap_media.S)
    // Obtains room for two images of ResidentParams.SwapLength bytes and records in KernelBlock what the resident
    // routines need; true when the medium can hold the image.
    bool (*Allocate)();
};
extern const SwapMediumRow SwapMedia[];
extern const uint8_t SwapMediumCount;

// Allocate<Name>() of each medium of the list, in kernel/swap_<name>.cpp.
#define DECLARE_ALLOCATION(Name, ...) bool Allocate##Name();
SWAP_MEDIA(DECLARE_ALLOCATION)
#undef DECLARE_ALLOCATION
