// Encoding and decoding of the archive header and directory records.
#include "tobrak/archive_format.h"

namespace tobrak {

uint32_t LoadLe32(const uint8_t* bytes) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more never runs into the sign
  // bit of an int; 52 45 53 30 loads as 0x30534552 on any host.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void StoreLe32(uint8_t* bytes, uint32_t value) {
  bytes[0] = uint8_t(value);
  bytes[1] = uint8_t(value >> 8);
  bytes[2] = uint8_t(value >> 16);
  bytes[3] = uint8_t(value >> 24);
}

void EncodeHeader(const ArchiveHeader& header, uint8_t out[kHeaderSize]) {
  StoreLe32(out, header.magic);
  StoreLe32(out + 4, header.directoryOffset);
  StoreLe32(out + 8, header.entryCount);
}

ArchiveHeader DecodeHeader(const uint8_t in[kHeaderSize]) {
  ArchiveHeader header;
  header.magic = LoadLe32(in);
  header.directoryOffset = LoadLe32(in + 4);
  header.entryCount = LoadLe32(in + 8);
  return header;
}

void EncodeEntry(const DirectoryEntry& entry, uint8_t out[kEntrySize]) {
  for (size_t i = 0; i < kNameLength; ++i) out[i] = uint8_t(entry.name[i]);
  // Byte 22 ends a name that fills all 22 bytes before it.
  out[kNameLength] = 0;
  out[23] = entry.flag;
  StoreLe32(out + 24, entry.position);
  StoreLe32(out + 28, entry.length);
}

DirectoryEntry DecodeEntry(const uint8_t in[kEntrySize]) {
  DirectoryEntry entry;
  // The record's byte 22 is not read: the last byte of entry.name keeps its initial zero, so the
  // name is terminated whatever the record holds there.
  for (size_t i = 0; i < kNameLength; ++i) entry.name[i] = char(in[i]);
  entry.flag = in[23];
  entry.position = LoadLe32(in + 24);
  entry.length = LoadLe32(in + 28);
  return entry;
}

DirectoryEntry MakeEntry(const char* name, uint8_t flag, uint32_t position, uint32_t length) {
  DirectoryEntry entry;
  for (size_t i = 0; i < kNameLength && name[i] != 0; ++i) entry.name[i] = name[i];
  entry.flag = flag;
  entry.position = position;
  entry.length = length;
  return entry;
}

ArchiveHeader EmptyArchiveHeader() {
  ArchiveHeader header;
  header.magic = kArchiveMagic;
  header.directoryOffset = kHeaderSize;
  return header;
}

bool DirectoryFits(const ArchiveHeader& header, uint64_t fileSize) {
  return header.directoryOffset >= kHeaderSize && DirectoryEnd(header) <= fileSize;
}

uint64_t DirectoryEnd(const ArchiveHeader& header) {
  // Both operands are widened first: 0x08000000 records of 32 bytes make 2^32, which 32-bit
  // arithmetic would wrap to 0, letting a huge count pass DirectoryFits.
  return uint64_t(header.directoryOffset) + uint64_t(header.entryCount) * kEntrySize;
}

bool EntryFits(const ArchiveHeader& header, const DirectoryEntry& entry) {
  // The 64-bit sum keeps position 0xFFFFFFF0 with length 0x20 from wrapping to 0x10. An empty
  // entry may start right at the directory offset.
  return entry.position >= kHeaderSize && uint64_t(entry.position) + entry.length <= header.directoryOffset;
}

bool IsPadding(const uint8_t* bytes, uint64_t size) {
  // Tested before the loop, so at most 128 bytes are read; size 0 passes.
  if (size > kPaddingLimit) return false;
  for (uint64_t i = 0; i < size; ++i)
    if (bytes[i] != 0 && bytes[i] != 0x1A) return false;
  return true;
}

}  // namespace tobrak
