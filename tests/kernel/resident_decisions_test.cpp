// The resident kernel's decisions that are C++: which key presses are hotkeys, which video modes are text modes, when
// a pending popup may start, whether the vectors it hooked are still its own.
#include <gtest/gtest.h>
#include <ios>
#include <vector>
#include "kernel/kernel_block.h"
#include "kernel/resident_decisions.h"
#include "kernel/resident_params.h"
#include "platform/host/simulated_pc.h"

namespace {

uint16_t Keyboard(uint8_t shiftFlags, uint8_t makeCode) { return uint16_t(shiftFlags << 8 | makeCode); }

TEST(ResidentDecisionsTest, AHotkeyIsItsMakeCodeWithExactlyItsShiftKeysWhateverTheLockKeys) {
    enum : uint8_t { RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08 };
    enum : uint8_t { ScrollLock = 0x10, NumLock = 0x20, CapsLock = 0x40, Insert = 0x80 };
    enum : uint8_t { F1 = 0x3B, Keypad5 = 0x4C, F1Released = 0xBB };
    struct Case {
        const char* what;
        uint16_t keyboard;
        bool hotkey;
    } cases[] = {
        {"left Shift + F1", Keyboard(LeftShift, F1), true},
        {"keypad 5", Keyboard(0, Keypad5), true},
        {"left Shift + F1, every lock key on", Keyboard(LeftShift | ScrollLock | NumLock | CapsLock | Insert, F1),
         true},
        {"keypad 5 with Num Lock", Keyboard(NumLock, Keypad5), true},
        {"right Shift + F1", Keyboard(RightShift, F1), false},
        {"both Shifts + F1", Keyboard(LeftShift | RightShift, F1), false},
        {"Ctrl + left Shift + F1", Keyboard(Ctrl | LeftShift, F1), false},
        {"Alt + left Shift + F1", Keyboard(Alt | LeftShift, F1), false},
        {"plain F1", Keyboard(0, F1), false},
        {"Shift + keypad 5", Keyboard(LeftShift, Keypad5), false},
        {"left Shift + F1 released", Keyboard(LeftShift, F1Released), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHotkey(c.keyboard, LeftShiftF1, PlainKeypad5), c.hotkey) << c.what;
}

TEST(ResidentDecisionsTest, EitherHotkeyMatchesOnItsOwn) {
    EXPECT_TRUE(IsHotkey(Keyboard(0x04, 0x1E), 0x041E, 0x0000));  // Ctrl + A as the first
    EXPECT_TRUE(IsHotkey(Keyboard(0x04, 0x1E), 0x023B, 0x041E));  // and as the second
    EXPECT_FALSE(IsHotkey(Keyboard(0x04, 0x1E), 0x023B, 0x004C));
}

TEST(ResidentDecisionsTest, TextModesAreSevenAndTheModesUpToThreeReadAsSignedBytes) {
    // The modes' own numbers, and with bit 7 set (kept memory) as programs leave them in the BIOS data area.
    for (int mode : {0x00, 0x01, 0x02, 0x03, 0x07, 0x80, 0x83, 0xFF})
        EXPECT_TRUE(IsTextMode(uint8_t(mode))) << std::hex << mode;
    for (int mode : {0x04, 0x05, 0x06, 0x08, 0x0D, 0x0F, 0x10, 0x12, 0x13, 0x6A, 0x7F})
        EXPECT_FALSE(IsTextMode(uint8_t(mode))) << std::hex << mode;
}

TEST(ResidentDecisionsTest, APopupStartsOnlyWhenDosIsInNoCallAndNoDiskCallRuns) {
    struct Case {
        uint8_t inDos, diskBusy;
        bool safe;
    } cases[] = {
        {0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}, {0x80, 0, false}, {0, 0xFF, false}, {2, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeMoment(c.inDos, c.diskBusy), c.safe) << int(c.inDos) << " " << int(c.diskBusy);
}

TEST(ResidentDecisionsTest, RemovalWaitsForEveryHookedVectorAndNamesTheFirstWordThatMovedInTheHookTablesOrder) {
    // Three hooked vectors, listed out of their numeric order, on the simulated PC's live vector table; the snapshot
    // is that table as the kernel left it.
    const HookEntry hooks[] = {{0x28, {}, 0}, {0x08, {}, 0}, {0x13, {}, 0}, {0, {}, 0}};
    struct Case {
        const char* what;
        std::vector<uint16_t> moved;  // word offsets in the live table changed after the snapshot
        uint16_t result;
    } cases[] = {
        {"nothing moved", {}, 0},
        {"a vector nobody hooked", {0x21 * 4, 0x21 * 4 + 2}, 0},
        {"the timer's offset", {0x08 * 4}, 0x08 * 4},
        {"the timer's segment", {0x08 * 4 + 2}, 0x08 * 4 + 2},
        {"the disk's segment, the last entry", {0x13 * 4 + 2}, 0x13 * 4 + 2},
        {"timer and idle: idle comes first in the table", {0x08 * 4, 0x28 * 4 + 2}, 0x28 * 4 + 2},
        {"both words of the timer", {0x08 * 4, 0x08 * 4 + 2}, 0x08 * 4},
    };
    for (const Case& c : cases) {
        SimulatedPc::Reset(SimulatedPc::Config{});
        uint16_t snapshot[512];
        for (uint16_t word = 0; word < 512; ++word) {
            snapshot[word] = uint16_t(0x5A00 + word);
            FarWriteWord(MakeFar(0, uint16_t(word * 2)), snapshot[word]);
        }
        for (uint16_t at : c.moved) FarWriteWord(MakeFar(0, at), uint16_t(snapshot[at / 2] ^ 0x0100));
        EXPECT_EQ(ChangedVectorWord(hooks, snapshot), c.result) << c.what;
    }
}

}  // namespace
