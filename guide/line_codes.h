// The value of the display codes that take two hexadecimal digits (^A attribute, ^C character) in an entry line.
// Inline: the viewer draws every line through it, and QUORVA.EXE's code stays as small as with a local copy.
#pragma once
#include <stdint.h>

// Upper-case hexadecimal only: lower-case letters are no digits in the line format.
inline uint8_t CodeDigit(uint8_t c, bool& isDigit) {
    isDigit = true;
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
    isDigit = false;
    return 0;
}

// `value` is the line's running value (0 at its start, kept from one code to the next): the first character sets
// it when it is a digit, then it is multiplied by 16 (8 bits), then the second character adds its digit value when
// it is a digit. Returns the new value.
inline uint8_t TwoDigitCode(uint8_t first, uint8_t second, uint8_t& value) {
    bool isDigit;
    uint8_t d = CodeDigit(first, isDigit);
    if (isDigit) value = d;
    value = uint8_t(value * 16);
    d = CodeDigit(second, isDigit);
    if (isDigit) value = uint8_t(value + d);
    return value;
}
