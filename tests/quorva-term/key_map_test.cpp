// quorva-term's keys: what the terminal reports becomes the BIOS key word a PC keyboard gives for that key.
#include <gtest/gtest.h>
#include <curses.h>
#include "platform/host/simulated_pc.h"
#include "programs/quorva-term/key_map.h"

// The high byte is the key's scan code and the low byte its character: 'a' is 0x1E61, scan code
// 0x1E and character 0x61. Keys without a character have 0 there, as F1 with 0x3B00; F9 is eight
// scan codes on, 0x4300. Ctrl-Y keeps the Y key's 0x15 and gives character 25, 0x19.
TEST(QuorvaTermKeys, TerminalKeysBecomeBiosKeyWords) {
    struct Case {
        // An int, since curses numbers its KEY_ codes above the range of a byte, beside plain
        // characters.
        int key;
        uint16_t bios;
        const char* name;
    } cases[] = {
        {KEY_F(1), 0x3B00, "F1"},
        {KEY_F(9), 0x4300, "F9"},
        {KEY_F(10), 0x4400, "F10"},
        {KEY_UP, 0x4800, "Up"},
        {KEY_DOWN, 0x5000, "Down"},
        {KEY_LEFT, 0x4B00, "Left"},
        {KEY_RIGHT, 0x4D00, "Right"},
        {KEY_PPAGE, 0x4900, "PgUp"},
        {KEY_NPAGE, 0x5100, "PgDn"},
        {KEY_HOME, 0x4700, "Home"},
        {KEY_END, 0x4F00, "End"},
        {KEY_IC, 0x5200, "Ins"},
        {KEY_DC, 0x5300, "Del"},
        {'\r', 0x1C0D, "Enter"},
        {'\n', 0x1C0D, "Enter (newline)"},
        {KEY_ENTER, 0x1C0D, "keypad Enter"},
        {27, 0x011B, "Esc"},
        {127, 0x0E08, "Backspace (DEL)"},
        {KEY_BACKSPACE, 0x0E08, "Backspace"},
        {25, 0x1519, "Ctrl-Y"},
        {'+', 0x0D2B, "+"},
        {'-', 0x0C2D, "-"},
        {'a', 0x1E61, "a"},
        {'Z', 0x2C5A, "Z"},
        {' ', 0x3920, "space"},
        {KEY_F(12), NoBiosKey, "F12 stands for Scroll Lock"},
        {KEY_MOUSE, NoBiosKey, "mouse"},
    };
    for (const Case& c : cases) EXPECT_EQ(BiosKeyFor(c.key), c.bios) << c.name;
    // The toggle key must also be one that gives NoBiosKey, or pressing it would send a key to the
    // PC as well.
    EXPECT_EQ(ScrollLockToggleKey, KEY_F(12));
}
