// Byte offsets of the kernel block's fields and the flag bits, shared by the kernel's assembly and its C++ side.
#pragma once

#define KB_Hotkey1 0
#define KB_Hotkey2 2
#define KB_PopupProc 4
#define KB_OwnPsp 8
#define KB_Flags 10
#define KB_DiskBusy 12
#define KB_Countdown 13
#define KB_ProgramStack 14      /* SP, then SS, as lss loads them */
#define KB_InterruptedStack 18  /* SP, then SS */
#define KB_InDosPtr 22
#define KB_InterruptedDta 26
#define KB_OwnDta 30
#define KB_InterruptedPsp 34
#define KB_SavedBreak 36
#define KB_SwapFileName 37
#define KB_SwapHandle 117
#define KB_MemHandle 119
#define KB_Remaining 121
#define KB_SwapLength 125
#define KB_SwapStart 129
#define KB_XmsMove 133
#define KB_XmsEntry 149
#define KB_EmsFrame 153
#define KB_EmsPagesPerImage 155
#define KB_VectorSnapshot 157
#define KB_KernelStack 1181
#define KB_KernelStackEnd 1565
#define KB_ScreenColumns 1565
#define KB_ScreenSegment 1566
#define KB_SavedTopRow 1568
#define KB_Messages 1728
#define KB_HookTable 1797
#define KB_TerminateAddress 1847 /* where DOS returns when the program terminates (kept resident) */
#define KB_Size 1851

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
