// TOBRAK.EXE's files: whole reads and writes at 32-bit offsets through DOS handles, size, cut and commit.
#pragma once
#include <stdint.h>
#include "runtime/files.h"

namespace dostobrak {

enum : uint16_t { PieceSize = 4096 };

bool OpenExisting(DosFile& file, const char* path, uint8_t access);
bool CreateNew(DosFile& file, const char* path);
// Up to `bytes` bytes at `offset` (fewer only at the end of the file); -1 on a read error.
int32_t ReadSome(DosFile& file, uint32_t offset, void* buffer, uint16_t bytes);
bool ReadExactly(DosFile& file, uint32_t offset, void* buffer, uint16_t bytes);
// All `bytes` bytes at `offset`, or false (a full disk, for one).
bool WriteAll(DosFile& file, uint32_t offset, const void* bytes, uint16_t count);
bool SizeOf(DosFile& file, uint32_t& size);
// Cuts the file to `size` bytes, or lengthens it.
bool SetSize(DosFile& file, uint32_t size);
// Returns once DOS has written the file's buffers and its directory entry to the disk.
bool Commit(DosFile& file);
void Close(DosFile& file);
bool Remove(const char* path);
// Whether the handle is a device (CON, NUL, a printer) rather than a file on a disk.
bool IsDevice(DosFile& file);
// Copies `count` bytes from `from` at `fromOffset` to `to` at `toOffset`, in pieces through `buffer`.
bool CopyBytes(DosFile& from, uint32_t fromOffset, DosFile& to, uint32_t toOffset, uint32_t count, uint8_t* buffer);

}  // namespace dostobrak
