// The guide reader's window: seeking, refilling in blocks of the header size, decoding through the table.
#include "guide/reader.h"

GuideFileRecord GuideFile;

void SeekTo(int32_t position) {
    GuideFileRecord& g = GuideFile;
    g.position = position;
    if (position < g.windowStart || position > g.windowEnd) g.mustRefill = true;
}

static void Refill() {
    GuideFileRecord& g = GuideFile;
    SeekFile(g.file, g.position);
    g.mustRefill = false;
    g.windowStart = g.position;
    uint16_t read = ReadFile(g.file, g.buffer, GuideWindowSize);
    if (IoResult() != 0) read = 0;
    g.windowEnd = g.windowStart + int32_t(read) - 1;
}

uint8_t ReadByte() {
    GuideFileRecord& g = GuideFile;
    int32_t at = g.position;
    if (at != INT32_MAX) g.position = at + 1;
    if (at < 0 || at >= g.fileSize) return 0;
    if (g.mustRefill || at > g.windowEnd || at < g.windowStart) {
        g.position = at;
        Refill();
        g.position = at + 1;
        if (at > g.windowEnd) return 0;
    }
    return g.decodeTable[g.buffer[at - g.windowStart]];
}

uint16_t ReadWord() {
    uint8_t low = ReadByte();
    return uint16_t(low | ReadByte() << 8);
}

int32_t ReadLong() {
    uint16_t low = ReadWord();
    return int32_t(uint32_t(low) | uint32_t(ReadWord()) << 16);
}

uint8_t ReadTextInto(char* chars, uint8_t keep) {
    if (keep > ReadTextLimit) keep = ReadTextLimit;
    uint8_t kept = 0;
    for (;;) {
        uint8_t b = ReadByte();
        if (b == 0) return kept;
        if (kept < keep) chars[kept++] = char(b);
    }
}

void ReadText(Text& text) { text.length = ReadTextInto(text.chars, ReadTextLimit); }
