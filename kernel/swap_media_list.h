// The list of swap media, one row each, in the order of preference: going resident, the first medium whose
// allocation succeeds holds the image. The swap file stays last: when it has no room either, the program refuses
// with "Not enough disk space".
#pragma once

/* SWAP_MEDIUM(Name, Open, Move, Close, Release): the medium Medium_<Name>, its value its place in the list from 1 on
   (Medium_None is 0), allocated by bool Allocate<Name>() in kernel/swap_<name>.cpp, with the resident routines
   named here in kernel/swap_<name>.S (contracts in kernel/swap_media.S, NoRoutine where there is nothing to do).
   The build finds both files from the row (kernel/CMakeLists.txt). */
// clang-format off
#define SWAP_MEDIA(SWAP_MEDIUM)                                         \
    SWAP_MEDIUM(Xms, NoRoutine, XmsMoveSlot, NoRoutine, XmsRelease)     \
    SWAP_MEDIUM(Ems, NoRoutine, EmsMoveSlot, NoRoutine, EmsRelease)     \
    SWAP_MEDIUM(File, FileOpen, FileMove, FileClose, FileRelease)
// clang-format on
