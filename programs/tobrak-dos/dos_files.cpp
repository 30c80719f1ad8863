// Files through DOS handles at 32-bit offsets: a seek before every transfer, and transfers in pieces, since DOS
// moves at most 64 KB at a time.
#include "programs/tobrak-dos/dos_files.h"
#include "platform/machine.h"

namespace dostobrak {
namespace {

enum : uint16_t { FileNotFound = 2, PathNotFound = 3, PathCapacity = 128 };
enum : uint32_t { LargestTransfer = 0x8000 };

// The part of a transfer of `size` bytes at `offset` that DOS moves in one call, or 0 past 4 GB.
uint16_t Piece(uint64_t offset, size_t size) {
    if (offset + size > 0xFFFFFFFFu) return 0;
    return uint16_t(size < LargestTransfer ? size : LargestTransfer);
}

}  // namespace

bool OpenExisting(DosFile& file, const char* path, uint8_t access) {
    OpenFile(file, path, access);
    return IoResult() == 0;
}

bool CreateNew(DosFile& file, const char* path) {
    CreateFile(file, path, 0);
    return IoResult() == 0;
}

bool WriteAll(DosFile& file, uint32_t offset, const void* bytes, uint16_t count) {
    if (count == 0) return true;  // a write of no bytes would cut the file
    SeekFile(file, int32_t(offset));
    if (IoResult() != 0) return false;
    uint16_t written = WriteFile(file, bytes, count);
    return IoResult() == 0 && written == count;
}

bool SizeOf(DosFile& file, uint32_t& size) {
    int32_t end = FileSize(file);
    if (IoResult() != 0 || end < 0) return false;
    size = uint32_t(end);
    return true;
}

void Close(DosFile& file) {
    if (file.Handle == NoHandle) return;
    CloseFile(file);
    IoResult();
    file.Handle = NoHandle;
}

bool IsDevice(DosFile& file) {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4400;
    r.bx = file.Handle;
    Interrupt(0x21, r);
    return !(r.flags & CarryFlag) && (r.dx & 0x80) != 0;
}

long long DosArchiveFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        uint16_t piece = Piece(offset + done, size - done);
        if (piece == 0) return -1;
        SeekFile(file, int32_t(offset + done));
        if (IoResult() != 0) return -1;
        uint16_t got = ReadFile(file, static_cast<uint8_t*>(buffer) + done, piece);
        if (IoResult() != 0) return -1;
        done += got;
        if (got < piece) break;  // the end of the file
    }
    return (long long)done;
}

bool DosArchiveFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        uint16_t piece = Piece(offset + done, size - done);
        if (piece == 0 || !WriteAll(file, uint32_t(offset + done), static_cast<const uint8_t*>(bytes) + done, piece))
            return false;
        done += piece;
    }
    return true;
}

bool DosArchiveFile::GetSize(uint64_t* size) {
    uint32_t end;
    if (!SizeOf(file, end)) return false;
    *size = end;
    return true;
}

bool DosArchiveFile::SetSize(uint64_t size) {
    if (size > 0xFFFFFFFFu) return false;
    SeekFile(file, int32_t(size));
    if (IoResult() != 0) return false;
    WriteFile(file, nullptr, 0);  // a write of no bytes sets the file's end at the position
    return IoResult() == 0;
}

bool DosArchiveFile::Flush() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x68;
    r.bx = file.Handle;
    Interrupt(0x21, r);
    // DOS before 3.3 has no commit: there closing the file is what writes it.
    return !(r.flags & CarryFlag) || r.ax == 1;
}

tobrak::ArchiveFile* DosFolder::OpenToRead(const char* path, bool* missing) {
    OpenFile(lent_.file, path, ReadAccess);
    uint16_t error = IoResult();
    *missing = error == FileNotFound || error == PathNotFound;
    if (error != 0) {
        lent_.file.Handle = NoHandle;
        return nullptr;
    }
    return &lent_;
}

// Creates a file that does not exist yet (INT 21h AH=5Bh), open for reading and writing.
tobrak::ArchiveFile* DosFolder::Create(const char* path) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x5B;
    FarPointer name = BeginTransfer(path, PathCapacity);
    r.ds = name.Segment;
    r.dx = name.Offset;
    Interrupt(0x21, r);
    EndTransfer(const_cast<char*>(path), PathCapacity);
    if (r.flags & CarryFlag) return nullptr;
    lent_.file.Handle = r.ax;
    return &lent_;
}

void DosFolder::Close(tobrak::ArchiveFile*) { dostobrak::Close(lent_.file); }

bool DosFolder::Remove(const char* path) {
    EraseFile(path);
    return IoResult() == 0;
}

}  // namespace dostobrak
