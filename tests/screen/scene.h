// One fixed scene drawn with the toolkit, the same on the simulated PC and on DOS, for comparing the two screens.
#pragma once
#include <stdint.h>

// Puts BIOS key words (scan code high, character low) where the next key reads will find them.
using KeyFeeder = void (*)(const uint16_t* keys, uint8_t count);

// Draws the scene on an 80x25 colour text screen set up as at program start: a framed window with a title and a
// line edited in it, a popup box over it, and a dialog box with two buttons after a Right arrow.
void DrawScene(KeyFeeder feed);

// Bytes of the scene's dump: every cell of the 80x25 screen, then cursor column, row (0-based) and shape (2 bytes),
// then the detected adapter code and snow check.
enum : uint16_t { SceneDumpBytes = 80 * 25 * 2 + 6 };
void DumpScene(uint8_t (&dump)[SceneDumpBytes]);
