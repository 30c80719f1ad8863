// The one-line editor: edits a text in place in a fixed-width field with cursor keys, insert/overwrite and scrolling.
#pragma once
#include <stdint.h>
#include "platform/text.h"

// A set of the 256 character codes.
struct CharacterSet {
    uint8_t Bits[32];

    void Clear();
    void AddRange(uint8_t first, uint8_t last);
    bool Contains(uint8_t c) const;
};

// Edits the text at the hardware cursor until Enter or Esc; `exitKey` gets 13 or 27. The text keeps the edits in both
// cases. `capacity` bounds `maxLength`.
void EditLineText(uint8_t* lengthPrefixed, uint8_t capacity, uint8_t maxLength, uint8_t width,
                  const CharacterSet& allowed, char& exitKey, uint8_t attribute);

template <uint8_t Capacity>
void EditLine(TextOf<Capacity>& text, uint8_t maxLength, uint8_t width, const CharacterSet& allowed, char& exitKey,
              uint8_t attribute) {
    EditLineText(&text.length, Capacity, maxLength, width, allowed, exitKey, attribute);
}
