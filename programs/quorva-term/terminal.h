// The terminal side of quorva-term: taking the terminal over, showing the simulated PC's text screen on it, the
// cells behind the viewer as the terminal had them, and feeding its keys to the simulated keyboard.
#pragma once
#include <stdint.h>
#include <vector>
#include "programs/quorva-term/pane_screen.h"

// The attribute bit that marks a cell of video memory as still showing the screen behind the viewer (the blink bit,
// which the viewer never sets and the terminal does not show).
enum : uint8_t { BackdropMark = 0x80 };

// Ctrl-C: the user leaves at once (thrown out of TerminalKey).
struct LeftWithCtrlC {};

// The screen behind the viewer: a cell of video memory that still holds its PC cell with BackdropMark is drawn as
// the terminal cell beside it (its own characters, colours and styles); every other cell as the PC shows it.
void SetBackdrop(const std::vector<std::vector<PaneCell>>& cells);
// Takes the terminal over (raw keys, no echo, colours); false when its type ($TERM) is not known. StopTerminal gives
// it back as it was.
bool StartTerminal();
void StopTerminal();
// The key source of the simulated PC: shows the screen as it stands, then reads one key (blocking when `wait`).
// Ctrl-C throws LeftWithCtrlC; F12 toggles Scroll Lock and reads on; Esc and a letter at once (Alt+letter) is one
// key, that letter's Alt key; letters beyond ASCII arrive in code page 437.
bool TerminalKey(bool wait, uint16_t& code);
