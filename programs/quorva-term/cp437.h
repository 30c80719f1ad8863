// Code page 437 as Unicode, for showing the PC's text screen in a UTF-8 terminal.
#pragma once
#include <stdint.h>

// The character that code page 437 shows for `code` (the control range as the PC's glyphs: smileys, arrows ...).
char32_t Cp437ToUnicode(uint8_t code);
