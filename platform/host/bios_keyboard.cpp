// The simulated keyboard BIOS (INT 16h), fed from a scripted key queue, and the keyboard flag bytes.
#include <ctype.h>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
enum : uint16_t { FlagsByte = 0x17, ExtendedFlagsByte = 0x18 };
// Polling an empty queue this many times in a row counts as waiting for a key that never comes.
enum : uint32_t { EmptyPollLimit = 100000 };

const char* const ScanRows[] = {
    // scan codes 02h-0Dh, 10h-1Bh, 1Eh-28h, 2Ch-35h: unshifted, then shifted characters
    "1234567890-=", "!@#$%^&*()_+", "qwertyuiop[]", "QWERTYUIOP{}",
    "asdfghjkl;'",  "ASDFGHJKL:\"", "zxcvbnm,./",   "ZXCVBNM<>?",
};
const uint8_t ScanStarts[] = {0x02, 0x10, 0x1E, 0x2C};

void ApplyFlags(const ScriptedKey& key) {
    if (key.flags >= 0) PokeByte(0x40, FlagsByte, uint8_t(key.flags));
}

// AH=00h/01h report what an 84-key keyboard can give: grey-key E0h characters become 00h.
uint16_t Standard(uint16_t code) { return (code & 0xFF) == 0xE0 && (code >> 8) ? uint16_t(code & 0xFF00) : code; }

// Asks the live source, if any, for one more key into the queue.
bool Fetch(bool wait) {
    uint16_t code = 0;
    if (!Pc.keySource || !Pc.keySource(wait, code)) return false;
    Pc.keys.push_back(ScriptedKey{code, -1});
    return true;
}

void Peek(Registers& r, bool enhanced) {
    if (Pc.keys.empty() && !Fetch(false)) {
        if (!Pc.keySource && ++Pc.emptyPolls >= EmptyPollLimit) throw KeyScriptEnded();
        r.flags |= ZeroFlag;
        return;
    }
    Pc.emptyPolls = 0;
    r.ax = enhanced ? Pc.keys.front().code : Standard(Pc.keys.front().code);
    r.flags &= uint16_t(~ZeroFlag);
}

void Read(Registers& r, bool enhanced) {
    if (Pc.keys.empty() && !Fetch(true)) throw KeyScriptEnded();
    Pc.emptyPolls = 0;
    ScriptedKey key = Pc.keys.front();
    Pc.keys.pop_front();
    ApplyFlags(key);
    r.ax = enhanced ? key.code : Standard(key.code);
}
}  // namespace

KeyScriptEnded::KeyScriptEnded() : std::runtime_error("the program waits for a key and the key script is empty") {}

void ResetKeyboard() {
    Pc.keys.clear();
    Pc.emptyPolls = 0;
    PokeWord(0x40, 0x1A, 0x1E);  // empty BIOS type-ahead buffer
    PokeWord(0x40, 0x1C, 0x1E);
    PokeWord(0x40, 0x80, 0x1E);
    PokeWord(0x40, 0x82, 0x3E);
}

void KeyboardInterrupt(Registers& r) {
    switch (r.ah) {
    case 0x00: Read(r, false); break;
    case 0x10: Read(r, true); break;
    case 0x01: Peek(r, false); break;
    case 0x11: Peek(r, true); break;
    case 0x02: r.al = PeekByte(0x40, FlagsByte); break;
    case 0x12:
        r.al = PeekByte(0x40, FlagsByte);
        r.ah = PeekByte(0x40, ExtendedFlagsByte);
        break;
    default: break;
    }
}

uint16_t KeyFor(char c) {
    switch (c) {
    case '\r': return KeyEnter;
    case 27: return KeyEsc;
    case '\t': return KeyTab;
    case 8: return KeyBackspace;
    case ' ': return KeySpace;
    case '`': return 0x2960;
    case '~': return 0x297E;
    case '\\': return 0x2B5C;
    case '|': return 0x2B7C;
    default: break;
    }
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned i = 0; ScanRows[row][i]; ++i) {
            if (ScanRows[row][i] == c) return uint16_t((ScanStarts[row / 2] + i) << 8 | uint8_t(c));
        }
    }
    if (c >= 1 && c <= 26) return uint16_t((KeyFor(char('a' + c - 1)) & 0xFF00) | uint8_t(c));  // Ctrl + letter
    return uint8_t(c);  // a character typed with Alt and the keypad has no scan code
}

uint16_t AltKey(char letter) {
    letter = char(tolower(uint8_t(letter)));
    if (letter >= '1' && letter <= '9') return uint16_t((0x78 + letter - '1') << 8);
    if (letter == '0') return 0x8100;
    return uint16_t(KeyFor(letter) & 0xFF00);
}

void QueueKey(uint16_t code, int flags) { Pc.keys.push_back(ScriptedKey{code, flags}); }

void QueueText(const std::string& text) {
    for (char c : text) QueueKey(KeyFor(c));
}

size_t QueuedKeys() { return Pc.keys.size(); }
void SetKeySource(KeySource source) { Pc.keySource = std::move(source); }
void SetKeyboardFlags(uint8_t flags) { PokeByte(0x40, FlagsByte, flags); }

}  // namespace SimulatedPc
