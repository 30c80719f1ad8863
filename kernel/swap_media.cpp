// The swap media in the order of preference: an XMS block, EMS pages, the swap file on disk.
#include "kernel/swap_media.h"
#include "kernel/kernel_layout.h"

const SwapMediumRow SwapMedia[] = {
    {Medium_Xms, &AllocateXms},
    {Medium_Ems, &AllocateEms},
    {Medium_File, &AllocateSwapFile},
};
const uint8_t SwapMediumCount = sizeof SwapMedia / sizeof SwapMedia[0];
