// Decisions of the resident kernel, built below ResidentBoundary (see resident_decisions.h).
#include "kernel/resident_decisions.h"

bool IsHotkey(uint16_t keyboard, uint16_t hotkey1, uint16_t hotkey2) {
    uint16_t code = keyboard & 0x0FFF;
    return code == hotkey1 || code == hotkey2;
}
