// Layout of RES0 resource archives: the 12-byte header, 32-byte directory records, little-endian fields.
#ifndef TOBRAK_ARCHIVE_FORMAT_H
#define TOBRAK_ARCHIVE_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace tobrak {

constexpr uint32_t kArchiveMagic = 0x30534552;  // "RES0" read as a little-endian 32-bit value
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntrySize = 32;
constexpr size_t kNameLength = 22;

constexpr uint8_t kFlagStored = 0;
constexpr uint8_t kFlagPacked = 1;

struct ArchiveHeader {
  uint32_t magic = 0;
  uint32_t directoryOffset = 0;
  uint32_t entryCount = 0;
};

struct DirectoryEntry {
  char name[kNameLength + 1] = {};  // zero-terminated; the last byte is the terminator
  uint8_t flag = 0;
  uint32_t position = 0;
  uint32_t length = 0;
};

uint32_t LoadLe32(const uint8_t* bytes);
void StoreLe32(uint8_t* bytes, uint32_t value);

void EncodeHeader(const ArchiveHeader& header, uint8_t out[kHeaderSize]);
ArchiveHeader DecodeHeader(const uint8_t in[kHeaderSize]);
void EncodeEntry(const DirectoryEntry& entry, uint8_t out[kEntrySize]);
DirectoryEntry DecodeEntry(const uint8_t in[kEntrySize]);

// An entry whose name holds at most the first 22 bytes of the given zero-terminated name, zero-padded.
DirectoryEntry MakeEntry(const char* name, uint8_t flag, uint32_t position, uint32_t length);

// The header of an archive with no entries.
ArchiveHeader EmptyArchiveHeader();

// True when the header's data region and directory both lie inside a file of the given size.
bool DirectoryFits(const ArchiveHeader& header, uint64_t fileSize);

// Where the directory ends: the archive's own bytes end there, whatever the file's size.
uint64_t DirectoryEnd(const ArchiveHeader& header);

// True when the entry's block lies inside the data area, between the header and the directory.
bool EntryFits(const ArchiveHeader& header, const DirectoryEntry& entry);

// A DOS copy may pad a file to its next 128-byte record, with 1Ah or with zeros: bytes after the directory
// that look like that are accepted; any others mean the directory does not describe the whole file.
constexpr uint32_t kPaddingLimit = 128;
bool IsPadding(const uint8_t* bytes, uint64_t size);

}  // namespace tobrak

#endif
