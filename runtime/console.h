// Console services: keys, the console window with its cursor, delay, sound, and text output straight into video memory.
#pragma once
#include <stdint.h>

// Console window = whole screen, cursor where it is; text output takes the attribute found under the cursor now.
void InitConsole();
// The exit handler (run by ExitProgram): the cursor shape as at start-up and, when the mode was changed, the start-up
// video mode with the console window on the whole screen. Does nothing before InitConsole.
void RestoreConsoleAtExit();

// The console window in 0-based corners: column in the low byte, row in the high byte.
struct ConsoleCorners {
    uint16_t Min;
    uint16_t Max;
};
ConsoleCorners GetConsoleWindow();
// Stores the corners as they are, without moving the cursor (used to put a saved console window back).
void PutConsoleWindow(ConsoleCorners corners);
// Sets the console window (1-based, inclusive) when 1 <= left <= right <= Columns and 1 <= top <= bottom <= Rows,
// and puts the cursor on its top-left cell; otherwise changes nothing.
void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Cursor column and row relative to the console window (1-based).
uint8_t ConsoleWhereX();
uint8_t ConsoleWhereY();
// Moves the cursor relative to the console window; a position outside it is ignored.
void ConsoleGotoXY(uint8_t x, uint8_t y);

// Next key: an ordinary key gives its character; an extended key gives 0, and the next call its scan code.
char ReadKey();
bool KeyPressed();

// Waits `milliseconds`, calibrated against the BIOS timer tick.
void Delay(uint16_t milliseconds);
// Measures the delay loop against one timer tick (up to two ticks long); InitConsole runs it, at start-up, so that
// no popup has to.
void CalibrateDelay();
void Sound(uint16_t hertz);
void NoSound();

// Standard output at the cursor: CR, LF, wrapping and scrolling inside the console window; BEL and BS have no effect.
void WriteChar(char c);
void WriteChars(const char* chars, uint16_t count);
void WriteString(const char* asciiz);
void WriteLine(const char* asciiz);
