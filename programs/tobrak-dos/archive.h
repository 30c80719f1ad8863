// A RES0 resource archive on DOS: its header and directory records, the check of both against the file, and
// the directory streamed from the file (it may be larger than the program's memory).
#pragma once
#include <stdint.h>
#include "runtime/files.h"

namespace dostobrak {

enum : uint32_t { ArchiveMagic = 0x30534552, HeaderSize = 12, EntrySize = 32, NameLength = 22, PaddingLimit = 128 };
enum : uint8_t { FlagStored = 0, FlagPacked = 1 };

struct ArchiveHeader {
    uint32_t magic;
    uint32_t directoryOffset;
    uint32_t entryCount;
};

struct DirectoryEntry {
    char name[NameLength + 1];  // zero-terminated
    uint8_t flag;
    uint32_t position;
    uint32_t length;
};

enum class ArchiveStatus { Ok, NotArchive, Damaged, ReadFailed, WriteFailed, TooLarge };

uint32_t LoadLe32(const uint8_t* bytes);
void StoreLe32(uint8_t* bytes, uint32_t value);
void EncodeHeader(const ArchiveHeader& header, uint8_t* out);
ArchiveHeader DecodeHeader(const uint8_t* in);
void EncodeEntry(const DirectoryEntry& entry, uint8_t* out);
DirectoryEntry DecodeEntry(const uint8_t* in);
// Where the directory ends: the archive's own bytes end there, whatever the file's size (at most 2^32 + 2^37).
uint64_t DirectoryEnd(const ArchiveHeader& header);
bool DirectoryFits(const ArchiveHeader& header, uint32_t fileSize);

// The archive as its header describes it, checked against the file.
struct ArchiveLayout {
    ArchiveHeader header;
    uint32_t fileSize;
    // Some entry's block lies outside the data area, has a flag other than 0 or 1, or is a packed block whose
    // header does not fit it; or bytes other than padding follow the directory.
    bool damaged;
};

// Reads and checks the header and every directory record. Ok also for a damaged archive; Damaged when the
// header or the directory itself does not fit the file.
ArchiveStatus ReadArchive(DosFile& file, ArchiveLayout& layout);
// Directory record `index` and whether it is sound; false when it cannot be read. The records are read in pieces,
// kept until the next ReadArchive: the file's directory must not change in between.
bool ReadEntry(DosFile& file, const ArchiveHeader& header, uint32_t index, DirectoryEntry& entry, bool& sound);

}  // namespace dostobrak
