// Decisions of the resident kernel, built below ResidentBoundary (see resident_decisions.h). Written for the fewest
// bytes of 16-bit code: every byte here stays resident.
#include "kernel/resident_decisions.h"

bool IsHotkey(uint16_t keyboard, uint16_t hotkey1, uint16_t hotkey2) {
    keyboard &= 0x0FFF;
    if (keyboard == hotkey1) return true;
    return keyboard == hotkey2;
}

bool IsTextMode(uint8_t mode) { return mode == 7 || int8_t(mode) <= 3; }

bool IsSafeMoment(uint8_t inDos, uint8_t diskBusy) { return (inDos | diskBusy) == 0; }
