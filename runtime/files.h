// Files through DOS handles. Failures never end the program: they set the I/O result code that IoResult returns.
#pragma once
#include <stdint.h>

// DOS access modes for OpenFile.
enum : uint8_t { ReadAccess = 0, WriteAccess = 1, ReadWriteAccess = 2 };
// DOS file attribute bits.
enum : uint8_t {
    ReadOnlyAttribute = 0x01,
    HiddenAttribute = 0x02,
    SystemAttribute = 0x04,
    VolumeAttribute = 0x08,
    DirectoryAttribute = 0x10,
    ArchiveAttribute = 0x20
};

struct DosFile {
    uint16_t Handle;  // NoHandle while closed
};
enum : uint16_t { NoHandle = 0xFFFF };

// The DOS error code of the last file operation (0 when it succeeded), or the code the critical-error handler set
// during it; reading it clears it.
uint16_t IoResult();
// Sets the I/O result (the kernel's critical-error handler reports through it).
void SetIoResult(uint16_t code);

void OpenFile(DosFile& file, const char* path, uint8_t access);
void CreateFile(DosFile& file, const char* path, uint8_t attributes);
// Both return the number of bytes actually moved; fewer than asked is not an error by itself.
uint16_t ReadFile(DosFile& file, void* buffer, uint16_t bytes);
uint16_t WriteFile(DosFile& file, const void* buffer, uint16_t bytes);
void SeekFile(DosFile& file, int32_t position);
int32_t FilePosition(DosFile& file);
int32_t FileSize(DosFile& file);
void CloseFile(DosFile& file);
void EraseFile(const char* path);
// Attributes of a file, or -1 with the I/O result set.
int16_t GetFileAttributes(const char* path);
void SetFileAttributes(const char* path, uint8_t attributes);

// A directory search, laid out as the DOS disk transfer area of find first / find next.
struct SearchRecord {
    uint8_t Reserved[21];
    uint8_t Attribute;
    uint16_t Time;
    uint16_t Date;
    uint32_t Size;
    char Name[13];
} __attribute__((packed));

bool FindFirst(const char* pattern, uint8_t attributes, SearchRecord& found);
bool FindNext(SearchRecord& found);

// Drive numbers: 0 the current drive, 1 A:, 2 B:, 3 C: ...
uint8_t CurrentDrive();  // 1-based
// The current directory of a drive without drive letter and leading backslash ("" for the root), or false.
bool GetCurrentDirectory(uint8_t drive, char (&path)[65]);
// Free bytes on a drive, or -1 when the drive is not valid.
int32_t DiskFree(uint8_t drive);
