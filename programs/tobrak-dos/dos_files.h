// TOBRAK.EXE's files: DOS handles at 32-bit offsets, as the archive library's files and folder.
#pragma once
#include <stdint.h>
#include "runtime/files.h"
#include "tobrak/archive_file.h"

namespace dostobrak {

bool OpenExisting(DosFile& file, const char* path, uint8_t access);
bool CreateNew(DosFile& file, const char* path);
// All `bytes` bytes at `offset`, or false (a full disk, for one).
bool WriteAll(DosFile& file, uint32_t offset, const void* bytes, uint16_t count);
bool SizeOf(DosFile& file, uint32_t& size);
void Close(DosFile& file);
// Whether the handle is a device (CON, NUL, a printer) rather than a file on a disk.
bool IsDevice(DosFile& file);

// An open DOS file; offsets past 4 GB fail, as DOS has none.
class DosArchiveFile : public tobrak::ArchiveFile {
public:
    long long ReadAt(uint64_t offset, void* buffer, size_t size) override;
    bool WriteAt(uint64_t offset, const void* bytes, size_t size) override;
    bool GetSize(uint64_t* size) override;
    bool SetSize(uint64_t size) override;
    // Returns once DOS has written the file's buffers and its directory entry to the disk.
    bool Flush() override;

    DosFile file = {NoHandle};
};

// The folder of an archive on DOS: names without case, a file's directory entry written with the file.
class DosFolder : public tobrak::ArchiveFolder {
public:
    tobrak::ArchiveFile* OpenToRead(const char* path, bool* missing) override;
    tobrak::ArchiveFile* Create(const char* path) override;
    void Close(tobrak::ArchiveFile* file) override;
    bool Remove(const char* path) override;
    bool Flush(const char*) override { return true; }
    bool NamesIgnoreCase() const override { return true; }

private:
    DosArchiveFile lent_;
};

}  // namespace dostobrak
