// UTF-8 words, names and pane texts turned into the PC's characters of code page 437.
#pragma once
#include <stdint.h>
#include <string>

// What a character without a code page 437 form becomes: a visible "?".
enum : uint8_t { Cp437StandIn = '?' };

// The code page 437 character of a Unicode character: its own glyph, or a plain look-alike (quotes, dashes, spaces),
// else Cp437StandIn. Controls other than the PC's glyphs map to the stand-in too.
uint8_t UnicodeToCp437(char32_t character);
// The combining mark `mark` (U+0300 to U+036F) put onto the code page 437 letter `base`: the accented letter, or
// `base` unchanged when code page 437 has no such letter.
uint8_t ComposeCp437(uint8_t base, char32_t mark);
// Whether a terminal shows `character` in two columns (East Asian wide and full-width forms, emoji).
bool IsWideCharacter(char32_t character);
bool IsCombiningMark(char32_t character);

// Reads one UTF-8 character at `at` and moves past it; a malformed byte reads as U+FFFD and is passed alone.
char32_t NextUtf8(const std::string& text, size_t& at);
// A UTF-8 text in code page 437: one byte per character shown, combining marks put onto their letters (or dropped).
std::string Utf8ToCp437(const std::string& text);
// A code page 437 text in capitals, as DOS writes file names: ASCII letters and the accented letters that code
// page 437 has capitals of (\x81 u diaeresis becomes \x9A, \x82 e acute \x90 ...); the others stay.
std::string Cp437UpperCase(const std::string& text);
