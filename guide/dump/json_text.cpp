// Code page 437 to UTF-8 inside JSON string literals.
#include "guide/dump/json_text.h"

#include <cstdint>

#include "guide/dump/cp437.h"

// Runs of characters that stand for themselves are appended in one piece.
void AppendJsonString(std::string& out, TextRef text) {
    auto plain = [](uint8_t b) { return b >= 0x20 && b < 0x80 && b != '"' && b != '\\'; };
    out += '"';
    for (uint8_t i = 0; i < text.Length();) {
        uint8_t run = i;
        while (run < text.Length() && plain(uint8_t(text[run]))) ++run;
        out.append(text.Chars() + i, run - i);
        if (run == text.Length()) break;
        uint8_t b = uint8_t(text[run]);
        i = uint8_t(run + 1);
        if (b >= 0x80) {
            AppendUtf8(out, Cp437ToUnicode(b));
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else {
            out += "\\u00";
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 15];
        }
    }
    out += '"';
}
