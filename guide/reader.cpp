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
    if (g.windowEnd >= g.fileSize) g.windowEnd = g.fileSize - 1;  // a file grown since it was opened
}

// A byte of the window lies inside the file.
uint8_t ReadByte() {
    GuideFileRecord& g = GuideFile;
    int32_t at = g.position;
    if (!g.mustRefill && at >= g.windowStart && at <= g.windowEnd) {
        g.position = at + 1;
        return g.decodeTable[g.buffer[at - g.windowStart]];
    }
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

// The window's bytes from the position on, when it holds `bytes` of them; else null.
static const uint8_t* Held(int32_t bytes) {
    GuideFileRecord& g = GuideFile;
    if (g.mustRefill || g.position < g.windowStart || g.position > g.windowEnd - (bytes - 1)) return nullptr;
    const uint8_t* at = g.buffer + (g.position - g.windowStart);
    g.position += bytes;
    return at;
}

// Straight from the buffer when the window holds every byte, as it mostly does.
uint16_t ReadWord() {
    const uint8_t* table = GuideFile.decodeTable;
    if (const uint8_t* at = Held(2)) return uint16_t(table[at[0]] | table[at[1]] << 8);
    uint8_t low = ReadByte();
    return uint16_t(low | ReadByte() << 8);
}

int32_t ReadLong() {
    const uint8_t* table = GuideFile.decodeTable;
    if (const uint8_t* at = Held(4))
        return int32_t(uint32_t(table[at[0]]) | uint32_t(table[at[1]]) << 8 | uint32_t(table[at[2]]) << 16 |
                       uint32_t(table[at[3]]) << 24);
    uint16_t low = ReadWord();
    return int32_t(uint32_t(low) | uint32_t(ReadWord()) << 16);
}

// The bytes the window holds from the position on are taken straight from the buffer, without a ReadByte each: a
// text is most of what a guide holds. Its end is found by its encoded byte; only the characters kept are decoded.
uint8_t ReadTextInto(char* chars, uint8_t keep) {
    GuideFileRecord& g = GuideFile;
    if (keep > ReadTextLimit) keep = ReadTextLimit;
    uint8_t kept = 0;
    for (;;) {
        if (!g.mustRefill && g.position >= g.windowStart && g.position <= g.windowEnd) {
            const uint8_t* from = g.buffer + (g.position - g.windowStart);
            const uint8_t* end = g.buffer + (g.windowEnd - g.windowStart) + 1;
            const uint8_t* at = from;
            while (at != end && *at != g.textEnd) ++at;
            uint8_t copied = at - from < keep - kept ? uint8_t(at - from) : uint8_t(keep - kept);
            if (copied > 0) {
                char* out = chars + kept;
                for (const uint8_t* c = from; c != from + copied; ++c) *out++ = char(g.decodeTable[*c]);
                kept = uint8_t(kept + copied);
            }
            g.position += int32_t(at - from);
            if (at == end) continue;  // the window is used up: ReadByte refills it
            ++g.position;
            return kept;
        }
        uint8_t b = ReadByte();
        if (b == 0) return kept;
        if (kept < keep) chars[kept++] = char(b);
    }
}

void ReadText(Text& text) { text.length = ReadTextInto(text.chars, ReadTextLimit); }

// The texts the window holds are counted off in one pass over the buffer, without a call each: a damaged guide can
// hold thousands of empty lines.
uint16_t SkipTexts(uint16_t count) {
    GuideFileRecord& g = GuideFile;
    uint16_t skipped = 0;
    while (skipped < count) {  // at the start of a text
        if (g.position >= g.fileSize) {
            SeekTo(PositionPlus(g.position, uint32_t(count - skipped)));
            return skipped;
        }
        if (!g.mustRefill && g.position >= g.windowStart && g.position <= g.windowEnd) {
            const uint8_t* from = g.buffer + (g.position - g.windowStart);
            const uint8_t* end = g.buffer + (g.windowEnd - g.windowStart) + 1;
            const uint8_t* at = from;
            while (at != end)
                if (*at++ == g.textEnd && ++skipped == count) break;
            g.position += int32_t(at - from);
            if (skipped == count || at[-1] == g.textEnd) continue;  // else the window ends inside a text
        }
        ReadTextInto(nullptr, 0);  // the rest of a text the window ends in, or one outside it
        ++skipped;
    }
    return skipped;
}
