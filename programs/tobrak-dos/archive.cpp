// Encoding, decoding and checking the header and directory records of a resource archive.
#include "programs/tobrak-dos/archive.h"
#include "programs/tobrak-dos/dos_files.h"

namespace dostobrak {

// Converts archive headers and directory records between structs and little-endian bytes, and
// checks them against the file that holds them. ReadArchive reads the header, makes sure the
// directory fits, looks at the bytes behind it and then passes each record through ReadEntry. The
// records come from one static buffer shared by all callers, which ReadArchive empties first, so
// it has to run again once the directory has changed or a handle has been reused for another file.
uint32_t LoadLe32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void StoreLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

void EncodeHeader(const ArchiveHeader& header, uint8_t* out) {
    StoreLe32(out, header.magic);
    StoreLe32(out + 4, header.directoryOffset);
    StoreLe32(out + 8, header.entryCount);
}

ArchiveHeader DecodeHeader(const uint8_t* in) {
    return ArchiveHeader{LoadLe32(in), LoadLe32(in + 4), LoadLe32(in + 8)};
}

// Copies all 22 name bytes, also those after a terminator, so that a decoded record encodes back
// to the same name bytes; the journal compares directories that way.
void EncodeEntry(const DirectoryEntry& entry, uint8_t* out) {
    for (uint32_t i = 0; i < NameLength; ++i) out[i] = uint8_t(entry.name[i]);
    out[NameLength] = 0;
    out[23] = entry.flag;
    StoreLe32(out + 24, entry.position);
    StoreLe32(out + 28, entry.length);
}

DirectoryEntry DecodeEntry(const uint8_t* in) {
    DirectoryEntry entry;
    for (uint32_t i = 0; i < NameLength; ++i) entry.name[i] = char(in[i]);
    // Terminates the name even when all 22 bytes are used, whatever byte 22 of the record holds.
    entry.name[NameLength] = 0;
    entry.flag = in[23];
    entry.position = LoadLe32(in + 24);
    entry.length = LoadLe32(in + 28);
    return entry;
}

uint64_t DirectoryEnd(const ArchiveHeader& header) {
    return uint64_t(header.directoryOffset) + uint64_t(header.entryCount) * EntrySize;
}

// Once this holds, the directory's end fits in 32 bits, so callers may narrow DirectoryEnd and
// compute record offsets in 32 bits.
bool DirectoryFits(const ArchiveHeader& header, uint32_t fileSize) {
    return header.directoryOffset >= HeaderSize && DirectoryEnd(header) <= fileSize;
}

namespace {

// The directory records read last, in one piece: a record is read from the file once per pass over the directory.
enum : uint32_t { CachedEntries = 32 };
uint8_t Cached[CachedEntries * EntrySize];
uint16_t CachedHandle = NoHandle;
uint32_t CachedFirst, CachedCount;

// Points `raw` into the shared buffer, where it stays valid only until the next refill. `index`
// must be below entryCount, or the count of remaining records wraps. With 100 entries read in
// order, indexes 0, 32, 64 and 96 reach the file, the last for 4 records.
bool ReadRecord(DosFile& file, const ArchiveHeader& header, uint32_t index, uint8_t*& raw) {
    if (file.Handle != CachedHandle || index < CachedFirst || index >= CachedFirst + CachedCount) {
        // Dropped before the read, so that a failed read can't leave half-replaced records that
        // look cached.
        CachedHandle = NoHandle;
        uint32_t count = header.entryCount - index < CachedEntries ? header.entryCount - index : CachedEntries;
        if (!ReadExactly(file, header.directoryOffset + index * EntrySize, Cached, uint16_t(count * EntrySize)))
            return false;
        CachedHandle = file.Handle;
        CachedFirst = index;
        CachedCount = count;
    }
    raw = Cached + (index - CachedFirst) * EntrySize;
    return true;
}

bool EntryFits(const ArchiveHeader& header, const DirectoryEntry& entry) {
    // The sum is 64-bit: position 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    return entry.position >= HeaderSize && uint64_t(entry.position) + entry.length <= header.directoryOffset;
}

bool IsPadding(const uint8_t* bytes, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) {
        if (bytes[i] != 0 && bytes[i] != 0x1A) return false;
    }
    return true;
}

}  // namespace

// An unsound record still returns true, with `sound` false; false means only that a read failed.
bool ReadEntry(DosFile& file, const ArchiveHeader& header, uint32_t index, DirectoryEntry& entry, bool& sound) {
    uint8_t* raw;
    if (!ReadRecord(file, header, index, raw)) return false;
    entry = DecodeEntry(raw);
    sound = EntryFits(header, entry) && (entry.flag == FlagStored || entry.flag == FlagPacked);
    if (!sound || entry.flag != FlagPacked) return true;
    uint8_t packed[8];
    // Rules out a block too short for its two length fields, and keeps `entry.length - 8` below
    // from wrapping.
    if (entry.length < sizeof packed) {
        sound = false;
        return true;
    }
    if (!ReadExactly(file, entry.position, packed, sizeof packed)) return false;
    // Every item of the stream costs at least one byte and gives at most nine.
    uint32_t packedLength = LoadLe32(packed), unpackedLength = LoadLe32(packed + 4);
    // A block of 108 bytes may thus claim at most 100 packed bytes, and those at most 900 unpacked
    // ones.
    sound = packedLength <= entry.length - 8 && uint64_t(unpackedLength) <= 9 * uint64_t(packedLength);
    return true;
}

ArchiveStatus ReadArchive(DosFile& file, ArchiveLayout& layout) {
    CachedHandle = NoHandle;  // the file may have changed since the last pass
    uint8_t raw[HeaderSize] = {};
    int32_t got = ReadSome(file, 0, raw, HeaderSize);
    if (got < 0) return ArchiveStatus::ReadFailed;
    layout.header = DecodeHeader(raw);
    // A file under 4 bytes is no archive; one of 4 to 11 bytes with the right magic is a damaged
    // one. The zeroed `raw` keeps the decoding defined for both.
    if (got < 4 || layout.header.magic != ArchiveMagic) return ArchiveStatus::NotArchive;
    if (!SizeOf(file, layout.fileSize)) return ArchiveStatus::ReadFailed;
    if (got < int32_t(HeaderSize) || !DirectoryFits(layout.header, layout.fileSize)) return ArchiveStatus::Damaged;
    uint32_t tailSize = uint32_t(layout.fileSize - DirectoryEnd(layout.header));
    // A longer tail is damage without being read, which also keeps the read below within `tail`.
    layout.damaged = tailSize > PaddingLimit;
    if (!layout.damaged) {
        uint8_t tail[PaddingLimit];
        if (!ReadExactly(file, uint32_t(DirectoryEnd(layout.header)), tail, uint16_t(tailSize)))
            return ArchiveStatus::ReadFailed;
        layout.damaged = !IsPadding(tail, tailSize);
    }
    for (uint32_t i = 0; i < layout.header.entryCount; ++i) {
        DirectoryEntry entry;
        bool sound;
        if (!ReadEntry(file, layout.header, i, entry, sound)) return ArchiveStatus::ReadFailed;
        layout.damaged = layout.damaged || !sound;
    }
    return ArchiveStatus::Ok;
}

}  // namespace dostobrak
