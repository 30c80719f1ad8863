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
#define KB_SwapHandle 37
#define KB_MemHandle 39
#define KB_Remaining 41
#define KB_SwapLength 45
#define KB_SwapStart 49
#define KB_XmsMove 53
#define KB_XmsEntry 69
#define KB_EmsFrame 73
#define KB_EmsPagesPerImage 75
#define KB_VectorSnapshot 77
#define KB_KernelStack 1101
#define KB_KernelStackEnd 1485
#define KB_ScreenColumns 1485
#define KB_ScreenSegment 1486
#define KB_SavedTopRow 1488
#define KB_Messages 1648
#define KB_HookTable 1717
#define KB_TerminateAddress 1767 /* where DOS returns when the program terminates (kept resident) */
#define KB_Size 1771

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

/* Flags bits. */
#define F_AllowGraphics 0x0001
#define F_GraphicsMode 0x0002
#define F_Active 0x0004
#define F_HotkeyPending 0x0008
#define F_RemovalApproved 0x0010
#define F_NothingSwapped 0x0040
#define F_SwapToDisk 0x0080
#define F_SwapToXms 0x0100
#define F_SwapToEms 0x0200

#define HotkeyPatience 10 /* timer ticks a pending hotkey waits for a safe moment */
