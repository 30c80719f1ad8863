// RTCHECK [KEYS | STATE file | MODE]: runs the run time on real DOS and writes what it saw to RESULT.TXT, one
// "name=value" line each: the program path, heap figures, file operations and their I/O results, drive and
// directory, a measured delay. It also writes text into a console window for a screen dump, and ends with exit code
// 7. KEYS: writes READY.TXT and reads keys with ReadKey until Esc, logging each byte it returns. STATE: writes the
// vectors of the run time's list, the video mode and the cursor shape, as found before the run time starts, to
// the file. MODE: hides the cursor, switches to 40 columns and exits, so the exit handler has to put both back.
#include "platform/machine.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "tests/dosbox/programs/guest_io.h"

namespace {
char Report[1024];
uint16_t Used;

void Put(const char* text) {
    while (*text && Used < sizeof Report) Report[Used++] = *text++;
}

void PutNumber(int32_t value) {
    char digits[12];
    int n = 0;
    uint32_t magnitude = value < 0 ? uint32_t(-value) : uint32_t(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) Put("-");
    while (n) {
        char c[2] = {digits[--n], 0};
        Put(c);
    }
}

void Line(const char* name, int32_t value) {
    Put(name);
    Put("=");
    PutNumber(value);
    Put("\r\n");
}

void Line(const char* name, const char* value) {
    Put(name);
    Put("=");
    Put(value);
    Put("\r\n");
}

uint32_t Ticks() { return FarReadWord(MakeFar(0x40, 0x6C)) | uint32_t(FarReadWord(MakeFar(0x40, 0x6E))) << 16; }

void CheckHeap() {
    Line("heap-size", int32_t(static_cast<uint8_t*>(HeapTop()) - static_cast<uint8_t*>(HeapBase())));
    Line("heap-largest", LargestFreeBlock());
    void* a = Allocate(1000);
    Allocate(100);
    void* c = Allocate(3000);
    Allocate(100);
    void* e = Allocate(500);
    Allocate(LargestFreeBlock());
    Line("heap-full", LargestFreeBlock());
    Release(a, 1000);
    Release(c, 3000);
    Release(e, 500);
    Line("heap-fragmented", LargestFreeBlock());
    Line("heap-free", FreeHeapBytes());
}

void CheckFiles() {
    DosFile file;
    CreateFile(file, "DATA.BIN", 0);
    Line("create", IoResult());
    Line("write", WriteFile(file, "hello, world", 12));
    CloseFile(file);
    OpenFile(file, "C:\\data.bin", ReadWriteAccess);
    Line("open", IoResult());
    Line("size", FileSize(file));
    SeekFile(file, 7);
    char buffer[17] = {};
    Line("read", ReadFile(file, buffer, 16));
    Line("read-text", buffer);
    Line("position", FilePosition(file));
    CloseFile(file);
    OpenFile(file, "MISSING.NG", ReadAccess);
    Line("open-missing", IoResult());
    Line("read-closed", ReadFile(file, buffer, 1));
    Line("read-closed-io", IoResult());
    SearchRecord found;
    for (bool more = FindFirst("GUIDES\\*.NG", 0, found); more; more = FindNext(found)) {
        Line("found", found.Name);
        Line("found-size", int32_t(found.Size));
    }
    Line("find-end", IoResult());
    Line("find-none", FindFirst("GUIDES\\*.XYZ", 0x3F, found));
    EraseFile("DATA.BIN");
    Line("erase", IoResult());
    Line("attributes-gone", GetFileAttributes("DATA.BIN"));
    Line("attributes-gone-io", IoResult());
    Line("attributes-dir", (GetFileAttributes("GUIDES") & DirectoryAttribute) != 0);
    Line("drive", CurrentDrive());
    char path[65];
    Line("directory-ok", GetCurrentDirectory(0, path));
    Line("directory", path);
    Line("directory-bad-drive", GetCurrentDirectory(10, path));
    Line("disk-free-positive", DiskFree(3) > 0);
    Line("disk-free-bad", DiskFree(10));
}

void CheckDelay() {
    uint32_t before = Ticks();
    Delay(550);
    Line("delay550-ticks", int32_t(Ticks() - before));
    before = Ticks();
    Delay(0);
    Line("delay0-ticks", int32_t(Ticks() - before));
}

void WriteReport() {
    DosFile file;
    CreateFile(file, "RESULT.TXT", 0);
    WriteFile(file, Report, Used);
    CloseFile(file);
}

bool Is(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Straight from the vector table and the BIOS data area, before InitRuntime changes anything.
void RecordState() {
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        uint8_t vector = RuntimeVectorList[i];
        PutNumber(vector);
        Put(" ");
        PutNumber(FarReadWord(MakeFar(0, uint16_t(vector * 4 + 2))));
        Put(":");
        PutNumber(FarReadWord(MakeFar(0, uint16_t(vector * 4))));
        Put("\r\n");
    }
    Line("mode", FarReadByte(MakeFar(0x40, 0x49)));
    Line("cursor-shape", FarReadWord(MakeFar(0x40, 0x60)));
}

void LogKeys() {
    DosFile ready;
    CreateFile(ready, "READY.TXT", 0);
    WriteFile(ready, "ready", 5);
    CloseFile(ready);
    bool extended = false;
    for (;;) {
        uint8_t key = uint8_t(ReadKey());
        Line("key", key);
        if (key == 27 && !extended) break;
        extended = key == 0 && !extended;
    }
}
}  // namespace

int main() {
    char word[ParameterCapacity];
    bool given = Parameter(0, word);
    char file[ParameterCapacity];
    if (given && Is(word, "STATE") && Parameter(1, file)) {
        RecordState();
        DosFile out;
        CreateFile(out, file, 0);
        WriteFile(out, Report, Used);
        CloseFile(out);
        EndProgram(0);
    }
    InitRuntime();
    InitVideo();
    InitConsole();
    if (given && Is(word, "MODE")) {
        SetCursorShape(0x2000);
        SetTextMode(1);
        ExitProgram(3);
    }
    if (given && Is(word, "KEYS")) {
        LogKeys();
        WriteReport();
        ExitProgram(0);
    }
    Line("path", ProgramPath());
    CheckHeap();
    CheckFiles();
    CheckDelay();
    WriteReport();
    SetConsoleWindow(3, 2, 12, 5);
    WriteString("first\r\nsecond line wraps\r\nthird\r\nfourth\nX\a\bY");
    ExitProgram(7);
}
