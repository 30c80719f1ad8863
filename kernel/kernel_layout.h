// Byte offsets of the kernel block's fields and the flag bits, shared by the kernel's assembly and its C++ side.
#pragma once

#define KB_Hotkey1 0
#define KB_Hotkey2 2
#define KB_PopupProc 4
#define KB_OwnPsp 8
#define KB_Flags 10
#define KB_DiskBusy 12
#define KB_Countdown 13
#define KB_ProgramStack 14     /* SP, then SS, as lss loads them */
#define KB_InterruptedStack 18 /* SP, then SS */
#define KB_InDosPtr 22
#define KB_InterruptedDta 26
#define KB_OwnDta 30
#define KB_InterruptedPsp 34
#define KB_SavedBreak 36
#define KB_SwapMedium 37 /* which swap medium holds the image: a Medium_ value */
#define KB_SwapHandle 38
#define KB_MemHandle 40
#define KB_SwapLength 42
#define KB_SwapStart 46
#define KB_XmsMove 50
#define KB_XmsEntry 66
#define KB_EmsFrame 70
#define KB_EmsPagesPerImage 72
#define KB_VectorSnapshot 74
#define KB_KernelStack 1098
#define KB_KernelStackEnd 1482
#define KB_ScreenColumns 1482
#define KB_ScreenSegment 1483
#define KB_SavedTopRow 1485
#define KB_Messages 1645
#define KB_HookTable 1714
#define KB_TerminateAddress 1764 /* where DOS returns when the program terminates (kept resident) */
#define KB_Size 1768

/* The swap file's ASCIIZ path lives in the kernel's PSP, in the second half of the command tail, which DOS no
   longer needs once the program runs (the first half stays free for a find-first record in the default DTA). */
#define PSP_SwapFileName 0xB0

#define SwapInMessageLength 14
#define SwapOutMessageLength 15
#define SwapFailureMessageLength 40
#define HookCount 7
#define HookEntrySize 7

/* Fields of the XMS move descriptor. */
#define XM_Length 0
#define XM_SourceHandle 4
#define XM_SourceOffset 6
#define XM_DestinationHandle 10
#define XM_DestinationOffset 12

/* Flags bits, all in the low byte, which the kernel tests on its own (testb). */
#define F_AllowGraphics 0x0001
#define F_GraphicsMode 0x0002
#define F_Active 0x0004
#define F_HotkeyPending 0x0008
#define F_RemovalApproved 0x0010

/* Swap media, the values of SwapMedium: Medium_None (nothing swapped, the whole program stays resident), then one
   per row of kernel/swap_media_list.h in its order, and MediumCount (for the assembly in kernel/kernel_asm.h). Each
   has a row of resident routines in MediumTable (kernel/swap_media.S), all but Medium_None a row in SwapMedia
   (kernel/swap_media.cpp). */
#include "kernel/swap_media_list.h"
#ifndef __ASSEMBLER__
#define MEDIUM_VALUE(Name, ...) Medium_##Name,
enum SwapMediumValue : unsigned char { Medium_None, SWAP_MEDIA(MEDIUM_VALUE) MediumCount };
#undef MEDIUM_VALUE
#endif

/* A row of MediumTable: the offsets of the medium's resident routines (contracts in kernel/swap_media.S). */
#define MR_Open 0
#define MR_Move 2
#define MR_Close 4
#define MR_Release 6
#define MediumRowSize 8

#define HotkeyPatience 10 /* timer ticks a pending hotkey waits for a safe moment */
