// The simulated PC's 1 MiB memory image, the seam's far memory access, the transfer area and the passing of time.
#include <string.h>
#include <algorithm>
#include <unistd.h>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

// Every part of the simulated machine works on this one object. Its memory vector has no bytes
// until Reset sizes it, so Reset has to run before the first peek, poke or transfer.
PcState Pc;

namespace {
enum : uint32_t { ImageSize = 0x100000 };
enum : uint16_t { TransferBytes = 0xF000 };

// First free offset after the innermost open transfer, rounded up to an even number: 5 bytes at
// offset 0 put the next buffer at 6.
uint16_t TransferTop() {
    if (Pc.transfers.empty()) return 0;
    const auto& last = Pc.transfers.back();
    return uint16_t(last.offset + ((last.bytes + 1u) & ~1u));
}
}  // namespace

// The 1000th call sets the counter back to 0 and moves the clock on by one tick. This is what lets
// a loop that only polls the clock or a port come to an end.
void CountAccess() {
    if (++Pc.accesses < AccessesPerTick) return;
    Pc.accesses = 0;
    AdvanceTicks(1);
}

// The range is half open, so a word at linear B7FFFh still counts because its second byte is
// B8000h. Each noted access uses up the retrace flag: a copy from video memory to video memory
// notes two accesses, and the second one always counts as snowy.
void NoteVideoAccess(uint16_t segment, uint16_t offset, uint16_t bytes) {
    uint32_t first = Linear(segment, offset);
    uint32_t end = first + bytes;
    if (bytes == 0 || end <= 0xB8000 || first >= 0xC0000) return;
    if (!Pc.retraceShown || Pc.interruptsEnabled) ++Pc.snowyAccesses;
    Pc.retraceShown = false;
}

uint32_t SnowyAccesses() { return Pc.snowyAccesses; }

uint32_t Ticks() { return PeekWord(0x40, 0x6C) | uint32_t(PeekWord(0x40, 0x6E)) << 16; }

// Passing midnight wraps the count and sets the byte at 40h:70h to 1. One tick after 1800AFh gives
// count 0 with that byte set.
void AdvanceTicks(uint32_t ticks) {
    enum : uint32_t { TicksPerDay = 0x1800B0 };
    uint32_t now = Ticks() + ticks;
    if (now >= TicksPerDay) {
        now %= TicksPerDay;
        PokeByte(0x40, 0x70, 1);
    }
    PokeWord(0x40, 0x6C, uint16_t(now));
    PokeWord(0x40, 0x6E, uint16_t(now >> 16));
}

void Reset(const Config& config) {
    // Descriptors must be closed before the state is replaced, since the assignment drops the list
    // that holds them. The negative markers for free, device and memory-file handles are skipped.
    for (auto& file : Pc.handles) {
        if (file.descriptor >= 0) close(file.descriptor);
    }
    Pc = PcState{};
    Pc.config = config;
    Pc.memory.assign(ImageSize, 0);
    Pc.interruptsEnabled = true;
    for (unsigned vector = 0; vector < 256; ++vector) {
        // Offset word first, then segment: vector 21h, stored at 0:84h, becomes F000h:1084h.
        PokeWord(0, uint16_t(vector * 4), uint16_t(0x1000 + vector * 4));
        PokeWord(0, uint16_t(vector * 4 + 2), BiosStubSegment);
    }
    for (unsigned offset = 0; offset < 0x10000; offset += 4) {
        PokeByte(BiosStubSegment, uint16_t(offset), 0xCF);  // IRET at every stub address
    }
    ResetVideo();
    ResetKeyboard();
    ResetPorts();
    ResetDos();
}

const Config& CurrentConfig() { return Pc.config; }

uint8_t* Memory() { return Pc.memory.data(); }
uint8_t PeekByte(uint16_t segment, uint16_t offset) { return Pc.memory[Linear(segment, offset)]; }

namespace {
// The bytes from segment:offset on that lie in one piece of the image, at most bytes of them.
uint32_t ContiguousBytes(uint16_t segment, uint16_t offset, uint32_t bytes) {
    // Offset FFF0h leaves 16 bytes before the segment wraps. Both limits are at least 1, so the
    // copy loops below always advance.
    uint32_t toSegmentEnd = 0x10000u - offset;
    uint32_t toImageEnd = ImageSize - Linear(segment, offset);
    return std::min({bytes, toSegmentEnd, toImageEnd});
}
}  // namespace

void CopyIntoImage(uint16_t segment, uint16_t offset, const void* source, uint16_t bytes) {
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (uint32_t done = 0; done < bytes;) {
        // The offset wraps to 0 within the same segment: 32 bytes at FFF0h go out as 16 there and
        // 16 at offset 0.
        uint16_t at = uint16_t(offset + done);
        uint32_t piece = ContiguousBytes(segment, at, bytes - done);
        memcpy(&Pc.memory[Linear(segment, at)], in + done, piece);
        done += piece;
    }
}

void CopyOutOfImage(void* destination, uint16_t segment, uint16_t offset, uint16_t bytes) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint32_t done = 0; done < bytes;) {
        uint16_t at = uint16_t(offset + done);
        uint32_t piece = ContiguousBytes(segment, at, bytes - done);
        memcpy(out + done, &Pc.memory[Linear(segment, at)], piece);
        done += piece;
    }
}
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    // Low byte first; a word at offset FFFFh takes its high byte from offset 0 of the same
    // segment.
    return uint16_t(PeekByte(segment, offset) | PeekByte(segment, uint16_t(offset + 1)) << 8);
}
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) { Pc.memory[Linear(segment, offset)] = value; }
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, uint8_t(value));
    PokeByte(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

// Stops at the NUL or after limit characters, whichever comes first, with no sign of which it was.
std::string ReadAsciiz(uint16_t segment, uint16_t offset, size_t limit) {
    std::string text;
    for (size_t i = 0; i < limit; ++i) {
        char c = char(PeekByte(segment, uint16_t(offset + i)));
        if (c == 0) break;
        text += c;
    }
    return text;
}

bool InterruptsEnabled() { return Pc.interruptsEnabled; }

}  // namespace SimulatedPc

using namespace SimulatedPc;

uint8_t FarReadByte(FarPointer p) {
    // Counting comes before the read, so a poll of 40h:6Ch already sees the tick it has caused.
    CountAccess();
    NoteVideoAccess(p.Segment, p.Offset, 1);
    return PeekByte(p.Segment, p.Offset);
}

uint16_t FarReadWord(FarPointer p) {
    CountAccess();
    NoteVideoAccess(p.Segment, p.Offset, 2);
    return PeekWord(p.Segment, p.Offset);
}

// Writes are noted for snow but do not count towards the clock.
void FarWriteByte(FarPointer p, uint8_t value) {
    NoteVideoAccess(p.Segment, p.Offset, 1);
    PokeByte(p.Segment, p.Offset, value);
}

void FarWriteWord(FarPointer p, uint16_t value) {
    NoteVideoAccess(p.Segment, p.Offset, 2);
    PokeWord(p.Segment, p.Offset, value);
}

// Byte by byte in ascending order, as a forward block move does, so overlapping copies behave as on the machine.
void FarCopy(FarPointer destination, FarPointer source, uint16_t bytes) {
    // A block counts as one access whatever its length.
    CountAccess();
    NoteVideoAccess(source.Segment, source.Offset, bytes);
    NoteVideoAccess(destination.Segment, destination.Offset, bytes);
    // With the destination one byte above the source, the first byte is repeated through the whole
    // range; a memcpy would not guarantee that.
    for (uint16_t i = 0; i < bytes; ++i) {
        PokeByte(destination.Segment, uint16_t(destination.Offset + i),
                 PeekByte(source.Segment, uint16_t(source.Offset + i)));
    }
}

void CopyFromFar(void* destination, FarPointer source, uint16_t bytes) {
    CountAccess();
    NoteVideoAccess(source.Segment, source.Offset, bytes);
    CopyOutOfImage(destination, source.Segment, source.Offset, bytes);
}

void CopyToFar(FarPointer destination, const void* source, uint16_t bytes) {
    NoteVideoAccess(destination.Segment, destination.Offset, bytes);
    CopyIntoImage(destination.Segment, destination.Offset, source, bytes);
}

FarPointer BeginTransfer(const void* buffer, uint16_t bytes) {
    uint16_t offset = TransferTop();
    // Checked before anything is recorded, so a refused transfer leaves the open ones as they
    // were. A block ending exactly at F000h still fits.
    if (uint32_t(offset) + bytes > TransferBytes) throw std::logic_error("transfer area of the simulated PC is full");
    Pc.transfers.push_back(Transfer{buffer, offset, bytes});
    FarPointer p = MakeFar(TransferSegment, offset);
    CopyToFar(p, buffer, bytes);
    return p;
}

// Copies back only the bytes that the call changed, so a constant buffer (a file name) is never written to. Eight
// bytes are compared at a time: every block a program reads from a file comes back this way.
void EndTransfer(void* buffer, uint16_t bytes) {
    // The size must match the innermost open transfer in every case. A null buffer skips the
    // pointer check and closes the transfer without copying anything back.
    if (Pc.transfers.empty() || Pc.transfers.back().bytes != bytes ||
        (buffer != nullptr && Pc.transfers.back().buffer != buffer)) {
        throw std::logic_error("transfers of the simulated PC must end in reverse order");
    }
    uint16_t offset = Pc.transfers.back().offset;
    Pc.transfers.pop_back();
    if (buffer == nullptr) return;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const uint8_t* area = &Pc.memory[Linear(TransferSegment, offset)];  // the area never crosses its segment's end
    const uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    for (uint16_t i = 0; i < bytes;) {
        if (bytes - i >= 8) {
            uint64_t old, now;
            memcpy(&old, out + i, 8);
            memcpy(&now, area + i, 8);
            uint64_t changed = old ^ now;  // a zero byte where the byte did not change
            if (changed == 0) {
                i = uint16_t(i + 8);
                continue;
            }
            // Subtracting 1 from a zero byte borrows into its top bit, while the ~changed mask
            // rejects bytes whose top bit was already set. The result is therefore 0 only if all
            // eight bytes differ, and writing the whole block touches no unchanged byte.
            if (((changed - ones) & ~changed & highs) == 0) {  // no zero byte: every byte changed
                memcpy(out + i, &now, 8);
                i = uint16_t(i + 8);
                continue;
            }
        }
        // Reached for a block with both changed and unchanged bytes, or for the last seven or
        // fewer. After one byte the eight-byte comparison is tried again from the next position.
        if (out[i] != area[i]) out[i] = area[i];
        ++i;
    }
}
