/* Assembly helpers of the resident kernel: CS-relative field access and the hook table slots. */
#pragma once
#include "kernel/kernel_layout.h"

/* A field of KernelBlock, reached through the code segment. */
#define K(field) % cs : KernelBlock + KB_##field
/* The previous vector of hook table entry n (0 = timer ... 6 = idle). */
#define PREVIOUS(n) % cs : KernelBlock + KB_HookTable + HookEntrySize*(n) + 1

#define HOOK_TIMER 0
#define HOOK_KEYBOARD 1
#define HOOK_DISK 2
#define HOOK_KEYWAIT 3
#define HOOK_ABSREAD 4
#define HOOK_ABSWRITE 5
#define HOOK_IDLE 6

/* Directions of a medium's Move routine (DL). */
#define ToMedium 0
#define FromMedium 1

/* The Medium_ values and MediumCount as assembler symbols, counted along the list as kernel/kernel_layout.h's enum
   counts them (the rest of this file is kept as written). */
// clang-format off
#define MEDIUM_VALUE(Name, ...) .set Medium_##Name, MediumCount; .set MediumCount, MediumCount + 1;
        .set Medium_None, 0
        .set MediumCount, 1
        SWAP_MEDIA(MEDIUM_VALUE)
#undef MEDIUM_VALUE
