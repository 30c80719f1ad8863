// Length-prefixed text of code page 437, as every text of the program is kept: a length byte, then the characters.
#pragma once
#include <stdint.h>

// a-z as A-Z; every other character of code page 437 stays.
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

template <uint8_t Capacity>
struct TextOf {
    uint8_t length;
    char chars[Capacity];
};
using Text = TextOf<255>;

// Copies `count` characters into `text`, cut to its capacity.
template <uint8_t Capacity>
void AssignText(TextOf<Capacity>& text, const char* chars, unsigned count) {
    if (count > Capacity) count = Capacity;
    for (unsigned i = 0; i < count; ++i) text.chars[i] = chars[i];
    text.length = uint8_t(count);
}

// The characters of `text` NUL-terminated, for DOS calls that take ASCIIZ names.
template <uint8_t Capacity>
void TextToAsciiz(const TextOf<Capacity>& text, char (&out)[unsigned(Capacity) + 1]) {
    for (unsigned i = 0; i < text.length; ++i) out[i] = text.chars[i];
    out[text.length] = 0;
}

// A read-only view of any length-prefixed text (a TextOf of any capacity, or a text kept in a heap block),
// so that operations take texts of every capacity.
class TextRef {
public:
    template <uint8_t Capacity>
    TextRef(const TextOf<Capacity>& text) : bytes_(&text.length) {}
    explicit TextRef(const uint8_t* lengthPrefixed) : bytes_(lengthPrefixed) {}
    uint8_t Length() const { return bytes_[0]; }
    const char* Chars() const { return reinterpret_cast<const char*>(bytes_ + 1); }
    char operator[](uint8_t index) const { return Chars()[index]; }

private:
    const uint8_t* bytes_;
};
