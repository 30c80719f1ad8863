// Files through DOS handles at 32-bit offsets: a seek before every transfer, since DOS moves in pieces of 64 KB.
#include "programs/tobrak-dos/dos_files.h"
#include "platform/machine.h"

namespace dostobrak {

bool OpenExisting(DosFile& file, const char* path, uint8_t access) {
    OpenFile(file, path, access);
    return IoResult() == 0;
}

bool CreateNew(DosFile& file, const char* path) {
    CreateFile(file, path, 0);
    return IoResult() == 0;
}

int32_t ReadSome(DosFile& file, uint32_t offset, void* buffer, uint16_t bytes) {
    SeekFile(file, int32_t(offset));
    if (IoResult() != 0) return -1;
    uint16_t got = ReadFile(file, buffer, bytes);
    return IoResult() == 0 ? int32_t(got) : -1;
}

bool ReadExactly(DosFile& file, uint32_t offset, void* buffer, uint16_t bytes) {
    return ReadSome(file, offset, buffer, bytes) == int32_t(bytes);
}

bool WriteAll(DosFile& file, uint32_t offset, const void* bytes, uint16_t count) {
    if (count == 0) return true;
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

bool SetSize(DosFile& file, uint32_t size) {
    SeekFile(file, int32_t(size));
    if (IoResult() != 0) return false;
    WriteFile(file, nullptr, 0);  // a write of no bytes sets the file's end at the position
    return IoResult() == 0;
}

bool Commit(DosFile& file) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x68;
    r.bx = file.Handle;
    Interrupt(0x21, r);
    // DOS before 3.3 has no commit: there closing the file is what writes it.
    return !(r.flags & CarryFlag) || r.ax == 1;
}

void Close(DosFile& file) {
    if (file.Handle == NoHandle) return;
    CloseFile(file);
    IoResult();
    file.Handle = NoHandle;
}

bool Remove(const char* path) {
    EraseFile(path);
    return IoResult() == 0;
}

bool IsDevice(DosFile& file) {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4400;
    r.bx = file.Handle;
    Interrupt(0x21, r);
    return !(r.flags & CarryFlag) && (r.dx & 0x80) != 0;
}

bool CopyBytes(DosFile& from, uint32_t fromOffset, DosFile& to, uint32_t toOffset, uint32_t count, uint8_t* buffer) {
    for (uint32_t done = 0; done < count;) {
        uint16_t piece = count - done < PieceSize ? uint16_t(count - done) : uint16_t(PieceSize);
        if (!ReadExactly(from, fromOffset + done, buffer, piece)) return false;
        if (!WriteAll(to, toOffset + done, buffer, piece)) return false;
        done += piece;
    }
    return true;
}

}  // namespace dostobrak
