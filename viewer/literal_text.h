// Length-prefixed copies of string literals, for the fixed texts the viewer shows.
#pragma once
#include "platform/text.h"

template <unsigned N>
TextOf<uint8_t(N - 1)> LiteralText(const char (&chars)[N]) {
    static_assert(N >= 1 && N <= 256, "a text holds at most 255 characters");
    TextOf<uint8_t(N - 1)> text;
    AssignText(text, chars, N - 1);
    return text;
}
