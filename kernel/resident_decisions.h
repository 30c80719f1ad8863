// Decisions of the resident kernel, in C++ below ResidentBoundary: functions of the values its handlers hand over in
// registers (regparm: EAX, EDX, ECX), so that they need no data segment (but for the removal check, which reads the
// kernel block) and no stack but the return address and the registers they save, and the host tests can run them.
#pragma once
#include <stdint.h>

struct HookEntry;  // kernel/kernel_block.h

extern "C" {
// keyboard: the BIOS shift flag byte (0040h:0017h) times 256 plus the make code from port 60h. A hotkey matches when
// the make code and the four shift keys (right Shift, left Shift, Ctrl, Alt) are exactly its own; the lock keys
// do not matter.
bool IsHotkey(uint16_t keyboard, uint16_t hotkey1, uint16_t hotkey2);
// A BIOS video mode is a text mode when it is 7 or at most 3 read as a signed byte (0 to 3, 80h to FFh); any other
// mode is a graphics mode, in which the popup is refused. Keeps every register but EAX for its caller.
#ifdef QUORVA_DOS
__attribute__((no_caller_saved_registers, target("general-regs-only")))
#endif
bool IsTextMode(uint8_t mode);
// The timer hook's safe moment for a pending popup: DOS is inside no call (inDos, its InDOS byte, is 0) and no disk
// call is running (diskBusy, the disk hooks' count, is 0). Keeps every register but EAX for its caller.
#ifdef QUORVA_DOS
__attribute__((no_caller_saved_registers, target("general-regs-only")))
#endif
bool IsSafeMoment(uint8_t inDos, uint8_t diskBusy);
// The removal check: 0 when both words of every vector of hooks (the hook table, ended by a vector number of 0) in
// the live vector table equal those of snapshot (the vector table as the kernel left it, as words), else the byte
// offset in the vector table of the first word that differs, in the order of hooks. On DOS it reads hooks and
// snapshot through DS, which the caller points at the kernel's segment, and the live table through FS = 0.
uint16_t ChangedVectorWord(const HookEntry* hooks, const uint16_t* snapshot);
}
