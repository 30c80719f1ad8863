// The terminal's keys (as ncurses reports them) turned into the BIOS key words the viewer reads.
#pragma once
#include <stdint.h>

// The key that stands for Scroll Lock: it toggles the Scroll Lock bit of the keyboard flags.
enum : int { ScrollLockToggleKey = 0x108 + 12 };  // F12 (KEY_F(12) of ncurses)
enum : uint16_t { NoBiosKey = 0 };

// The BIOS key word (scan code high, character low) for an ncurses key code; NoBiosKey for keys without one.
uint16_t BiosKeyFor(int key);
