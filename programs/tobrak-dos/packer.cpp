// The packing search and the control words: the window lies in the input buffer, which keeps the 256 bytes before
// the position and is refilled behind them; the stream is written up to the slot of the control word being filled.
#include "programs/tobrak-dos/packer.h"

namespace dostobrak {
namespace {

enum : uint32_t { Window = 256, LongestMatch = 9, InputPiece = 4096, OutputSize = 2048 };

uint8_t Input[Window + InputPiece];
uint8_t Output[OutputSize];

struct Stream {
    tobrak::ArchiveWriter* writer;
    uint32_t flushed;  // stream bytes written to the archive, the first at Output[0]
    uint32_t written;  // stream bytes made
    uint32_t slot;     // where the control word being filled goes
    uint16_t word;
    uint8_t bitsLeft;
    bool failed;
};

// Writes what lies before the slot of the control word being filled, which stays in the buffer.
void Flush(Stream& s, uint32_t upTo) {
    uint16_t count = uint16_t(upTo - s.flushed);
    if (count == 0) return;
    if (!s.writer->Append(Output, count)) s.failed = true;
    uint16_t kept = uint16_t(s.written - upTo);
    for (uint16_t i = 0; i < kept; ++i) Output[i] = Output[count + i];
    s.flushed = upTo;
}

void PutByte(Stream& s, uint8_t value) {
    if (s.written - s.flushed == OutputSize) Flush(s, s.slot);
    Output[s.written++ - s.flushed] = value;
}

void StoreWord(Stream& s, uint16_t value) {
    Output[s.slot - s.flushed] = uint8_t(value);
    Output[s.slot + 1 - s.flushed] = uint8_t(value >> 8);
}

void PutBit(Stream& s, uint16_t bit) {
    s.word = uint16_t(s.word << 1 | bit);
    if (--s.bitsLeft != 0) return;
    StoreWord(s, s.word);
    s.slot = s.written;
    PutByte(s, 0);
    PutByte(s, 0);
    s.bitsLeft = 16;
}

}  // namespace

PackStatus PackFile(tobrak::ByteSource& input, uint32_t size, tobrak::ArchiveWriter& writer, uint32_t& packedLength) {
    Stream s = {&writer, 0, 0, 0, 0, 16, false};
    PutByte(s, 0);
    PutByte(s, 0);
    uint32_t base = 0, filled = 0;  // Input[0] is input byte `base`; `filled` bytes are there
    for (uint32_t p = 0; p < size && !s.failed;) {
        if (p + LongestMatch > base + filled && base + filled < size) {
            uint32_t keep = p - base > Window ? Window : p - base;
            uint32_t from = p - keep - base;
            for (uint32_t i = 0; i < filled - from; ++i) Input[i] = Input[from + i];
            base += from;
            filled -= from;
            uint32_t want = size - (base + filled);
            if (want > sizeof Input - filled) want = sizeof Input - filled;
            const uint8_t* got = input.Fetch(base + filled, want, Input + filled);
            if (got == nullptr) return PackStatus::ReadFailed;
            for (uint32_t i = 0; got != Input + filled && i < want; ++i) Input[filled + i] = got[i];
            filled += want;
        }
        const uint8_t* at = Input + (p - base);
        uint32_t ahead = size - p < LongestMatch ? size - p : LongestMatch;
        uint32_t best = 0, distance = 0;
        for (uint32_t d = p < Window ? p : Window; d >= 1 && best < LongestMatch; --d) {
            if (at[-int32_t(d)] != at[0]) continue;
            uint32_t length = 1;
            while (length < ahead && at[length] == at[int32_t(length) - int32_t(d)]) ++length;
            if (length > best) {
                best = length;
                distance = d;
            }
        }
        if (best < 2) {
            PutBit(s, 0);
            PutByte(s, at[0]);
            ++p;
        } else {
            PutBit(s, 1);
            uint32_t code = best - 2;
            PutBit(s, uint16_t(code >> 2 & 1));
            PutBit(s, uint16_t(code >> 1 & 1));
            PutBit(s, uint16_t(code & 1));
            PutByte(s, uint8_t(256 - distance));
            p += best;
        }
    }
    if (s.bitsLeft != 16) StoreWord(s, uint16_t(s.word << s.bitsLeft));
    Flush(s, s.written);
    if (s.failed) return PackStatus::WriteFailed;
    packedLength = s.written;
    return PackStatus::Ok;
}

}  // namespace dostobrak
