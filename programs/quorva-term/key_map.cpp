// The terminal's keys as BIOS key words: named keys by table, Ctrl letters and printable characters as a US keyboard
// gives them.
#include "programs/quorva-term/key_map.h"
#include <curses.h>
#include "platform/host/simulated_pc.h"

namespace {

// Turns a key code into a BIOS key word by searching NamedKeys first and then trying the ranges of
// the Ctrl letters and of printable ASCII. The order matters: 8, 9, 10 and 13 lie in the Ctrl
// range too, and the table makes them Backspace, Tab and Enter. A key that none of these covers
// gives NoBiosKey.
struct NamedKey {
    int curses;
    uint16_t bios;
};

// Enter and Backspace have several rows because terminals differ in sending a control character or
// a code that ncurses names.
const NamedKey NamedKeys[] = {
    {KEY_F(1), SimulatedPc::KeyF1},       {KEY_F(2), SimulatedPc::KeyF2},
    {KEY_F(3), SimulatedPc::KeyF3},       {KEY_F(4), SimulatedPc::KeyF4},
    {KEY_F(5), SimulatedPc::KeyF5},       {KEY_F(6), SimulatedPc::KeyF6},
    {KEY_F(7), SimulatedPc::KeyF7},       {KEY_F(8), SimulatedPc::KeyF8},
    {KEY_F(9), SimulatedPc::KeyF9},       {KEY_F(10), SimulatedPc::KeyF10},
    {KEY_UP, SimulatedPc::KeyUp},         {KEY_DOWN, SimulatedPc::KeyDown},
    {KEY_LEFT, SimulatedPc::KeyLeft},     {KEY_RIGHT, SimulatedPc::KeyRight},
    {KEY_HOME, SimulatedPc::KeyHome},     {KEY_END, SimulatedPc::KeyEnd},
    {KEY_PPAGE, SimulatedPc::KeyPgUp},    {KEY_NPAGE, SimulatedPc::KeyPgDn},
    {KEY_IC, SimulatedPc::KeyIns},        {KEY_DC, SimulatedPc::KeyDel},
    {KEY_ENTER, SimulatedPc::KeyEnter},   {KEY_BACKSPACE, SimulatedPc::KeyBackspace},
    {KEY_BTAB, SimulatedPc::KeyShiftTab}, {'\r', SimulatedPc::KeyEnter},
    {'\n', SimulatedPc::KeyEnter},        {27, SimulatedPc::KeyEsc},
    {127, SimulatedPc::KeyBackspace},     {8, SimulatedPc::KeyBackspace},
    {'\t', SimulatedPc::KeyTab},
};

// Scan codes of the letter keys A to Z.
const uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

// The header spells the number out and does not include curses.h; the build stops here if the two
// ever differ.
static_assert(ScrollLockToggleKey == KEY_F(12), "the Scroll Lock stand-in is F12");

uint16_t BiosKeyFor(int key) {
    for (const NamedKey& k : NamedKeys) {
        if (k.curses == key) return k.bios;
    }
    // Ctrl-C arrives as 3: LetterScans[2] is 0x2E, which gives 0x2E03.
    if (key >= 1 && key <= 26) return uint16_t(LetterScans[key - 1] << 8 | key);  // Ctrl + letter
    if (key >= 0x20 && key < 0x7F) return SimulatedPc::KeyFor(char(key));
    return NoBiosKey;
}
