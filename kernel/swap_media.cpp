// The swap media in the order of preference, a row per medium of kernel/swap_media_list.h.
#include "kernel/swap_media.h"
#include "kernel/kernel_layout.h"

#define ALLOCATION_ROW(Name, ...) {Medium_##Name, &Allocate##Name},
const SwapMediumRow SwapMedia[] = {SWAP_MEDIA(ALLOCATION_ROW)};
const uint8_t SwapMediumCount = sizeof SwapMedia / sizeof SwapMedia[0];
