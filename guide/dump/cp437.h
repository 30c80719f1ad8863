// Code page 437 as Unicode, for showing the PC's text in UTF-8: in a terminal, in JSON, in web pages.
#pragma once
#include <stdint.h>

#include <string>

// The character that code page 437 shows for `code` (the control range as the PC's glyphs: smileys, arrows ...).
char32_t Cp437ToUnicode(uint8_t code);
// Appends the character as UTF-8 (the characters of the table need at most three bytes).
void AppendUtf8(std::string& out, char32_t c);
// The text in UTF-8, every byte as its glyph.
std::string Utf8Of(const std::string& cp437);
