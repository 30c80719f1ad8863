// The terminal side of quorva-term: taking the terminal over with ncurses, showing the simulated PC's text screen
// on it in colour, and feeding its keys to the simulated keyboard.
#pragma once
#include <stdint.h>

// Takes the terminal over (raw keys, no echo, colours); false when its type ($TERM) is not known. StopTerminal gives
// it back as it was.
bool StartTerminal();
void StopTerminal();
// The key source of the simulated PC: shows the screen as it stands, then reads one key (blocking when `wait`).
// Ctrl-C ends the program; F12 toggles Scroll Lock and reads on.
bool TerminalKey(bool wait, uint16_t& code);
