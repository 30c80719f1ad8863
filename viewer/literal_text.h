// Length-prefixed string literals, for the fixed texts the viewer shows.
#pragma once
#include <stdint.h>
#include "platform/text.h"

// A copy of a literal, made where it is used: for the shortest literals, whose few characters the compiler stores
// as immediates, cheaper than a copy in read-only data.
template <unsigned N>
TextOf<uint8_t(N - 1)> LiteralCopy(const char (&chars)[N]) {
    TextOf<uint8_t(N - 1)> text;
    AssignText(text, chars, N - 1);
    return text;
}

// A literal as a length byte and its characters, made by the compiler.
template <unsigned N>
struct LiteralBytes {
    static_assert(N >= 1 && N <= 256, "a text holds at most 255 characters");
    uint8_t bytes[N];
    constexpr explicit LiteralBytes(const char (&chars)[N]) : bytes{} {
        bytes[0] = uint8_t(N - 1);
        for (unsigned i = 0; i + 1 < N; ++i) bytes[i + 1] = uint8_t(chars[i]);
    }
};

// The text of a string literal: up to four characters a copy, longer ones kept once in read-only data, so that
// no code copies them where they are used.
#define LITERAL_TEXT(literal)                                             \
    ([] {                                                                 \
        if constexpr (sizeof(literal) <= 5) {                             \
            return LiteralCopy(literal);                                  \
        } else {                                                          \
            static constexpr LiteralBytes<sizeof(literal)> text(literal); \
            return TextRef(text.bytes);                                   \
        }                                                                 \
    }())
