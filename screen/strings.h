// String operations on length-prefixed texts: repeat, pad, centre, trim and upper-case.
#pragma once
#include <stdint.h>
#include "platform/text.h"

// `count` copies of `c`.
Text Replicate(char c, uint8_t count);
// The text followed by spaces up to `width` characters, cut to `width` when longer; width 0 gives the text unchanged.
Text PadRight(TextRef text, uint8_t width);
// The text centred in `width` characters ((width - length) div 2 spaces before it), cut to `width` when longer;
// width 0 gives the text unchanged.
Text Centre(TextRef text, uint8_t width);
// Removes trailing, then leading spaces (20h only), in place.
void TrimText(uint8_t* lengthPrefixed);
// Turns a-z into A-Z in place; every other character stays.
void UpCaseText(uint8_t* lengthPrefixed);
// An upper-cased copy.
Text UpperCase(TextRef text);

template <uint8_t Capacity>
void Trim(TextOf<Capacity>& text) {
    TrimText(&text.length);
}
template <uint8_t Capacity>
void UpCaseInPlace(TextOf<Capacity>& text) {
    UpCaseText(&text.length);
}

// A copy of any text into a text of another capacity, cut to that capacity.
template <uint8_t Capacity>
void AssignText(TextOf<Capacity>& text, TextRef source) {
    AssignText(text, source.Chars(), source.Length());
}
