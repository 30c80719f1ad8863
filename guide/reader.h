// The open guide's state and the positioned, decoding reader that every record is read through.
#pragma once
#include <stdint.h>

#include "runtime/files.h"
#include "platform/text.h"

enum : uint16_t { GuideWindowSize = 378 };  // the header size, and the size of the read window
enum : uint8_t { GuideTextLimit = 84, GuideCreditCount = 5, GuideMenuLimit = 10, ReadTextLimit = 254 };

using GuideText = TextOf<GuideTextLimit>;

struct GuideFileRecord {
    DosFile file;
    uint8_t buffer[GuideWindowSize];     // the read window (still encoded); also receives a raw header
    int32_t windowStart;                 // file position of buffer[0]
    int32_t windowEnd;                   // file position of the last valid buffer byte
    int32_t position;                    // file position of the next byte to hand out
    bool mustRefill;                     // the buffer does not hold the window
    int32_t fileSize;                    // bytes at and past it read as NUL
    GuideText title;                     // empty: no guide is open
    uint16_t credits[GuideCreditCount];  // kept texts (guide/kept_text.h); 0 absent
    uint8_t menuCount;
    int32_t menuPositions[GuideMenuLimit];  // menu i at index i - 1
    uint8_t decodeTable[256];
    uint8_t textEnd;  // the one byte that decodes to NUL: where a text ends, still encoded
};

// The single open guide.
extern GuideFileRecord GuideFile;

// A seek inside the window costs no file read; outside it, the next ReadByte refills the window there.
void SeekTo(int32_t position);
// The next byte, decoded; a byte outside the file (or one a failed read did not deliver) is NUL.
uint8_t ReadByte();
uint16_t ReadWord();
int32_t ReadLong();
// Reads up to and including the NUL; keeps the first `keep` of at most 254 characters and returns their count.
uint8_t ReadTextInto(char* chars, uint8_t keep);
// The text up to the next NUL, at most 254 characters.
void ReadText(Text& text);
// Skips `count` texts from the start of one and returns how many of them begin before the end of the file: past it
// every further text is a single NUL, skipped without reading.
uint16_t SkipTexts(uint16_t count);
// Position arithmetic that wraps instead of overflowing on hostile values.
inline int32_t PositionPlus(int32_t position, uint32_t bytes) { return int32_t(uint32_t(position) + bytes); }
