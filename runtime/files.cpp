// Files through DOS handles, directory searches, drives and directories; failures set the I/O result code.
#include "runtime/files.h"
#include "platform/machine.h"

namespace {
// Every call through DosFileCall overwrites this, so a caller must fetch IoResult before its next
// file operation. The drive and directory queries at the end call DOS directly and leave it as it
// is.
uint16_t IoCode;

uint16_t Length(const char* asciiz) {
    uint16_t n = 0;
    while (asciiz[n]) ++n;
    return n;
}

// One DOS call as a file operation: the code starts at 0 and takes the DOS error when the call fails, unless the
// critical-error handler already put its own code there during the call.
bool DosFileCall(Registers& r) {
    IoCode = 0;
    Interrupt(0x21, r);
    if (!(r.flags & CarryFlag)) return true;
    // A nonzero code here was stored by SetIoResult during the interrupt, and is kept in
    // preference to the DOS error.
    if (IoCode == 0) IoCode = r.ax;
    return false;
}

// A DOS call on an ASCIIZ path in DS:DX.
bool PathCall(Registers& r, const char* path) {
    // The count includes the terminating zero, by which DOS finds the end of the path.
    uint16_t bytes = uint16_t(Length(path) + 1);
    FarPointer p = BeginTransfer(path, bytes);
    r.ds = p.Segment;
    r.dx = p.Offset;
    bool ok = DosFileCall(r);
    EndTransfer(const_cast<char*>(path), bytes);
    return ok;
}

// Method 0 counts from the start of the file, 1 from the current position, 2 from the end.
// Distance and result are split over two registers: 12345h goes out as CX = 1, DX = 2345h, and the
// new position returns in DX:AX. On failure position is left unset.
bool SeekCall(DosFile& file, uint8_t method, int32_t distance, int32_t& position) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x42;
    r.al = method;
    r.bx = file.Handle;
    r.cx = uint16_t(uint32_t(distance) >> 16);
    r.dx = uint16_t(distance);
    if (!DosFileCall(r)) return false;
    position = int32_t(uint32_t(r.dx) << 16 | r.ax);
    return true;
}

uint16_t Transfer(uint8_t function, DosFile& file, void* buffer, uint16_t bytes) {
    Registers r;
    ClearRegisters(r);
    r.ah = function;
    r.bx = file.Handle;
    r.cx = bytes;
    FarPointer p = BeginTransfer(buffer, bytes);
    r.ds = p.Segment;
    r.dx = p.Offset;
    bool ok = DosFileCall(r);
    EndTransfer(buffer, bytes);
    // AX holds the byte count only on success; after a failure it is an error code, so 0 is
    // returned instead.
    return ok ? r.ax : 0;
}

// Serves both open (3Dh), which takes the access mode in AL, and create (3Ch), which takes the
// attributes in CX. A failure leaves NoHandle in the file, so a handle from an earlier open is not
// kept.
void OpenOrCreate(DosFile& file, const char* path, uint8_t function, uint8_t access, uint8_t attributes) {
    Registers r;
    ClearRegisters(r);
    r.ah = function;
    r.al = access;
    r.cx = attributes;
    file.Handle = PathCall(r, path) ? r.ax : uint16_t(NoHandle);
}

// Find first (4Eh) or find next (4Fh) with `found` as the disk transfer area; the caller's DTA is kept.
bool Search(uint8_t function, const char* pattern, uint8_t attributes, SearchRecord& found) {
    // The DTA is one setting for the whole program, so the current one is fetched first and
    // restored after the search. These side calls bypass DosFileCall, so the I/O result stays that
    // of the search itself.
    Registers r;
    ClearRegisters(r);
    r.ah = 0x2F;
    Interrupt(0x21, r);
    FarPointer callerDta = MakeFar(r.es, r.bx);
    FarPointer dta = BeginTransfer(&found, sizeof found);
    ClearRegisters(r);
    r.ah = 0x1A;
    r.ds = dta.Segment;
    r.dx = dta.Offset;
    Interrupt(0x21, r);
    ClearRegisters(r);
    r.ah = function;
    r.cx = attributes;
    // No pattern means find next: DOS continues from the state it left in the record's reserved
    // bytes, so the caller must pass the same record, unchanged.
    bool ok = pattern ? PathCall(r, pattern) : DosFileCall(r);
    ClearRegisters(r);
    r.ah = 0x1A;
    r.ds = callerDta.Segment;
    r.dx = callerDta.Offset;
    Interrupt(0x21, r);
    EndTransfer(&found, sizeof found);
    return ok;
}
}  // namespace

uint16_t IoResult() {
    uint16_t code = IoCode;
    IoCode = 0;
    return code;
}

void SetIoResult(uint16_t code) { IoCode = code; }

void OpenFile(DosFile& file, const char* path, uint8_t access) { OpenOrCreate(file, path, 0x3D, access, 0); }
void CreateFile(DosFile& file, const char* path, uint8_t attributes) { OpenOrCreate(file, path, 0x3C, 0, attributes); }

uint16_t ReadFile(DosFile& file, void* buffer, uint16_t bytes) { return Transfer(0x3F, file, buffer, bytes); }

// By DOS convention a write of 0 bytes sets the file's length to the current position.
uint16_t WriteFile(DosFile& file, const void* buffer, uint16_t bytes) {
    return Transfer(0x40, file, const_cast<void*>(buffer), bytes);
}

void SeekFile(DosFile& file, int32_t position) {
    int32_t at;
    SeekCall(file, 0, position, at);
}

int32_t FilePosition(DosFile& file) {
    int32_t at;
    return SeekCall(file, 1, 0, at) ? at : -1;
}

// Notes the position, seeks to the end to learn the size, then seeks back: at 100 in a file of
// 5000 bytes it returns 5000 and leaves the position at 100. If a step fails, the later ones are
// skipped.
int32_t FileSize(DosFile& file) {
    int32_t at, end, back;
    if (!SeekCall(file, 1, 0, at) || !SeekCall(file, 2, 0, end) || !SeekCall(file, 0, at, back)) return -1;
    return end;
}

void CloseFile(DosFile& file) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x3E;
    r.bx = file.Handle;
    DosFileCall(r);
    // The handle is dropped even when closing fails; the error remains in the I/O result.
    file.Handle = NoHandle;
}

void EraseFile(const char* path) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x41;
    PathCall(r, path);
}

int16_t GetFileAttributes(const char* path) {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4300;
    // Masking to the low byte keeps a valid result within 0 to 255, distinct from -1.
    return PathCall(r, path) ? int16_t(r.cx & 0xFF) : int16_t(-1);
}

void SetFileAttributes(const char* path, uint8_t attributes) {
    Registers r;
    ClearRegisters(r);
    r.ax = 0x4301;
    r.cx = attributes;
    PathCall(r, path);
}

bool FindFirst(const char* pattern, uint8_t attributes, SearchRecord& found) {
    return Search(0x4E, pattern, attributes, found);
}

bool FindNext(SearchRecord& found) { return Search(0x4F, nullptr, 0, found); }

uint8_t CurrentDrive() {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x19;
    Interrupt(0x21, r);
    // DOS counts A: as 0 here, so C: comes back as 2 and is returned as 3, the numbering DiskFree
    // and GetCurrentDirectory take.
    return uint8_t(r.al + 1);
}

bool GetCurrentDirectory(uint8_t drive, char (&path)[65]) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x47;
    r.dl = drive;
    path[0] = 0;
    FarPointer p = BeginTransfer(path, 64);
    r.ds = p.Segment;
    r.si = p.Offset;
    Interrupt(0x21, r);
    EndTransfer(path, 64);
    // DOS fills at most 64 bytes; the extra one guarantees a terminator.
    path[64] = 0;
    if (r.flags & CarryFlag) path[0] = 0;
    return !(r.flags & CarryFlag);
}

int32_t DiskFree(uint8_t drive) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x36;
    r.dl = drive;
    Interrupt(0x21, r);
    if (r.ax == 0xFFFF) return -1;
    // Sectors per cluster times bytes per sector, for example 64 * 512 = 32768; BX holds the free
    // clusters.
    uint32_t cluster = uint32_t(r.ax) * r.cx;
    uint32_t limit = 0x7FFFFFFF;
    // Dividing the limit avoids a product that overflows: with clusters of 65536 bytes, more than
    // 32767 free ones are reported as 7FFFFFFFh.
    if (cluster != 0 && r.bx > limit / cluster) return int32_t(limit);
    return int32_t(cluster * r.bx);
}
