// Decisions of the resident kernel, built below ResidentBoundary (see resident_decisions.h). Written for the fewest
// bytes of 16-bit code: every byte here stays resident.
#include "kernel/resident_decisions.h"
#include "kernel/kernel_block.h"

namespace {

// A word of the live vector table, at a byte offset in it.
#ifdef QUORVA_DOS
inline uint16_t VectorTableWord(unsigned offset) {
    uint16_t word;
    asm("movw %%fs:(%1), %0" : "=r"(word) : "r"(offset));
    return word;
}
#else
inline uint16_t VectorTableWord(unsigned offset) { return FarReadWord(MakeFar(0, uint16_t(offset))); }
#endif

}  // namespace

bool IsHotkey(uint16_t keyboard, uint16_t hotkey1, uint16_t hotkey2) {
    keyboard &= 0x0FFF;
    if (keyboard == hotkey1) return true;
    return keyboard == hotkey2;
}

bool IsTextMode(uint8_t mode) { return mode == 7 || int8_t(mode) <= 3; }

bool IsSafeMoment(uint8_t inDos, uint8_t diskBusy) { return (inDos | diskBusy) == 0; }

uint16_t ChangedVectorWord(const HookEntry* hooks, const uint16_t* snapshot) {
    for (; hooks->Vector != 0; ++hooks) {
        for (unsigned at = hooks->Vector * 4u, end = at + 4; at != end; at += 2)
            if (VectorTableWord(at) != snapshot[at / 2]) return uint16_t(at);
    }
    return 0;
}
