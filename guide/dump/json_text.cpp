// Code page 437 to UTF-8 inside JSON string literals.
#include "guide/dump/json_text.h"

#include <cstdint>
#include <cstdio>

#include "guide/dump/cp437.h"

void AppendJsonString(std::string& out, TextRef text) {
    out += '"';
    for (uint8_t i = 0; i < text.Length(); ++i) {
        uint8_t b = uint8_t(text[i]);
        if (b >= 0x80) {
            AppendUtf8(out, Cp437ToUnicode(b));
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else {
            out += char(b);
        }
    }
    out += '"';
}
