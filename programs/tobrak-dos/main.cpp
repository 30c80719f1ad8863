// TOBRAK.EXE: the host tobrak's command line, messages, exit codes and archives on real-mode DOS. Lists resource
// archives and adds files to them, stored unchanged (-ADD) or packed (-PAK), in place with the journal that undoes
// an add stopped half-way.
#include "platform/machine.h"
#include "programs/tobrak-dos/archive.h"
#include "programs/tobrak-dos/dos_files.h"
#include "programs/tobrak-dos/journal.h"
#include "programs/tobrak-dos/packer.h"
#include "runtime/program.h"

namespace dostobrak {
namespace {

enum : uint8_t { MaxArguments = 4 };
enum : uint16_t { ArgumentCapacity = 128 };

char Arguments[MaxArguments][ArgumentCapacity];
uint8_t ArgumentCount;
uint8_t Buffer[PieceSize];

struct OpenArchive {
    DosFile file;
    ArchiveLayout layout;
    char fullPath[PathCapacity];
    const char* name;  // the file name in fullPath
    char journalPath[PathCapacity + 5];
    bool adding;  // an add is under way: a fatal error undoes it
};
OpenArchive Archive = {{NoHandle}, {}, {}, nullptr, {}, false};

// The file to add. When it is the archive itself, it is the archive as it was: from the old directory on, what the
// add overwrites, its bytes come from the journal.
struct DataFile {
    DosFile file;
    uint32_t size;
    bool isArchive;
    DosFile journal;
    uint32_t journalTail;  // where the journal holds the archive's bytes from the old directory on
};
DataFile Data = {{NoHandle}, 0, false, {NoHandle}, 0};

bool ReadDataFile(uint32_t offset, void* buffer, uint16_t bytes) {
    uint32_t split = Data.isArchive ? Archive.layout.header.directoryOffset : 0xFFFFFFFFu;
    uint16_t before = offset >= split ? 0 : split - offset < bytes ? uint16_t(split - offset) : bytes;
    if (before != 0 && !ReadExactly(Data.file, offset, buffer, before)) return false;
    if (before == bytes) return true;
    return ReadExactly(Data.journal, Data.journalTail + (offset + before - split),
                       static_cast<uint8_t*>(buffer) + before, uint16_t(bytes - before));
}

void Write(uint16_t handle, const char* text) {
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    DosFile file = {handle};
    WriteFile(file, text, length);
    IoResult();
}

void WriteLine(const char* text) {
    Write(1, text);
    Write(1, "\r\n");
}

[[noreturn]] void Fatal(const char* message) {
    Close(Data.journal);
    if (Archive.adding) UndoAdd(Archive.file, Archive.journalPath, Buffer);
    Write(2, "fatal error: ");
    Write(2, message);
    Write(2, "\r\n");
    ExitProgram(1);
}

const char* Message(ArchiveStatus status) {
    switch (status) {
    case ArchiveStatus::NotArchive: return "This is not resource file!";
    case ArchiveStatus::Damaged: return "Damaged resource file!";
    case ArchiveStatus::WriteFailed: return "Cannot write resource file!";
    case ArchiveStatus::TooLarge: return "Resource file too large!";
    default: return "Cannot read resource file!";
    }
}

void Check(ArchiveStatus status) {
    if (status != ArchiveStatus::Ok) Fatal(Message(status));
}

void UpperCase(char* text) {
    for (; *text != 0; ++text) {
        if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
    }
}

// The arguments of the command tail: separated by blanks or tabs, a double-quoted one may hold blanks.
void ReadArguments() {
    uint16_t psp = ProgramPsp();
    uint8_t length = FarReadByte(MakeFar(psp, 0x80));
    uint8_t at = 0;
    auto next = [&]() { return at < length ? char(FarReadByte(MakeFar(psp, uint16_t(0x81 + at)))) : char(0); };
    for (;;) {
        while (next() == ' ' || next() == '\t') ++at;
        if (next() == 0 || next() == '\r' || ArgumentCount == MaxArguments) return;
        char* out = Arguments[ArgumentCount++];
        uint16_t n = 0;
        bool quoted = next() == '"';
        if (quoted) ++at;
        for (char c; (c = next()) != 0 && c != '\r'; ++at) {
            if (quoted ? c == '"' : c == ' ' || c == '\t') break;
            if (n < ArgumentCapacity - 1) out[n++] = c;
        }
        if (quoted && next() == '"') ++at;
        out[n] = 0;
    }
}

// The canonical full path DOS gives the file (INT 21h AH=60h), or the path as typed.
void FullPath(const char* path, char (&out)[PathCapacity]) {
    Registers r;
    ClearRegisters(r);
    r.ah = 0x60;
    FarPointer in = BeginTransfer(path, ArgumentCapacity);
    FarPointer result = BeginTransfer(out, PathCapacity);
    r.ds = in.Segment;
    r.si = in.Offset;
    r.es = result.Segment;
    r.di = result.Offset;
    Interrupt(0x21, r);
    EndTransfer(out, PathCapacity);
    EndTransfer(const_cast<char*>(path), ArgumentCapacity);
    if (r.flags & CarryFlag) {
        uint16_t i = 0;
        for (; path[i] != 0 && i < PathCapacity - 1; ++i) out[i] = path[i];
        out[i] = 0;
    }
}

void CreateEmptyArchive(const char* path) {
    uint8_t header[HeaderSize];
    EncodeHeader(ArchiveHeader{ArchiveMagic, HeaderSize, 0}, header);
    DosFile file;
    bool made = CreateNew(file, path) && WriteAll(file, 0, header, sizeof header);
    Close(file);
    if (!made) Fatal("Cannot create resource!");
}

void Open(const char* path, bool extend) {
    if (!OpenExisting(Archive.file, path, ReadWriteAccess)) {
        Write(1, "Creating resource: ");
        WriteLine(path);
        CreateEmptyArchive(path);
        if (!OpenExisting(Archive.file, path, ReadWriteAccess)) Fatal("Cannot create resource!");
    }
    FullPath(path, Archive.fullPath);
    Archive.name = Archive.fullPath;
    for (const char* c = Archive.fullPath; *c != 0; ++c) {
        if (*c == '\\' || *c == ':') Archive.name = c + 1;
    }
    JournalPath(Archive.fullPath, Archive.journalPath);
    Check(RecoverArchive(Archive.file, Archive.name, Archive.journalPath, Buffer));
    Check(ReadArchive(Archive.file, Archive.layout));
    if (Archive.layout.damaged && extend) Fatal("Damaged resource file!");
}

void PutHex(char* out, uint32_t value, uint8_t digits) {
    for (uint8_t i = 0; i < digits; ++i) out[i] = "0123456789ABCDEF"[value >> (4 * (digits - 1 - i)) & 15];
}

void ListArchive(const char* path) {
    Open(path, false);
    const ArchiveHeader& header = Archive.layout.header;
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        DirectoryEntry entry;
        bool sound;
        if (!ReadEntry(Archive.file, header, i, entry, sound)) Fatal("Cannot read resource file!");
        if (!sound) continue;
        char line[] = " POS:00000000 LEN:00000000 F:00";
        PutHex(line + 5, entry.position, 8);
        PutHex(line + 18, entry.length, 8);
        PutHex(line + 29, entry.flag, 2);
        Write(1, "N:");
        Write(1, entry.name);
        WriteLine(line);
    }
    if (Archive.layout.damaged) Fatal("Damaged resource file!");
}

// Opens the archive and the file to add.
void OpenFiles(const char* archivePath, const char* path) {
    Open(archivePath, true);
    Write(1, "Loading: ");
    WriteLine(path);
    if (!OpenExisting(Data.file, path, ReadAccess)) Fatal("Cannot open data file!");
    // A device has no size to read up to: CON would wait for the keyboard.
    if (IsDevice(Data.file) || !SizeOf(Data.file, Data.size)) Fatal("Cannot read data file!");
    char full[PathCapacity];
    FullPath(path, full);
    const char *a = full, *b = Archive.fullPath;
    while (*a != 0 && *a == *b) ++a, ++b;
    Data.isArchive = *a == *b;
}

// The journal first: from here on a fatal error puts the archive back.
void BeginEntry(uint32_t leastLength) {
    const ArchiveHeader& header = Archive.layout.header;
    if (uint64_t(header.directoryOffset) + leastLength > 0xFFFFFFFFu || header.entryCount == 0xFFFFFFFFu)
        Fatal("Resource file too large!");
    Check(WriteJournal(Archive.file, Archive.layout, Archive.name, Archive.journalPath, Buffer));
    Archive.adding = true;
    if (!Data.isArchive) return;
    uint16_t nameLength = 0;
    while (Archive.name[nameLength] != 0) ++nameLength;
    Data.journalTail = JournalTailOffset(nameLength);
    if (!OpenExisting(Data.journal, Archive.journalPath, ReadAccess)) Fatal("Cannot read data file!");
}

// The directory one record longer behind the new block, the file cut there, then the header that makes the
// entry the archive's, each committed before the next step; then the journal goes.
void CompleteEntry(uint8_t flag, const char* name, uint32_t length) {
    ArchiveHeader header = Archive.layout.header;
    uint64_t end = uint64_t(header.directoryOffset) + length;
    if (end > 0xFFFFFFFFu) Fatal("Resource file too large!");
    DirectoryEntry entry = {};
    for (uint32_t i = 0; i < NameLength && name[i] != 0; ++i) entry.name[i] = name[i];
    entry.flag = flag;
    entry.position = header.directoryOffset;
    entry.length = length;
    uint8_t raw[EntrySize];
    EncodeEntry(entry, raw);
    header.directoryOffset = uint32_t(end);
    header.entryCount += 1;
    uint32_t last = header.directoryOffset + (header.entryCount - 1) * EntrySize;
    uint8_t encoded[HeaderSize];
    EncodeHeader(header, encoded);
    if (!CopyOldDirectory(Archive.journalPath, Archive.file, header.directoryOffset, Buffer) ||
        !WriteAll(Archive.file, last, raw, EntrySize) || !SetSize(Archive.file, last + EntrySize) ||
        !Commit(Archive.file) || !WriteAll(Archive.file, 0, encoded, HeaderSize) || !Commit(Archive.file))
        Fatal("Cannot write resource file!");
    Archive.adding = false;
    Close(Data.journal);
    Remove(Archive.journalPath);
}

void AddStoredFile(const char* archivePath, const char* name, const char* path) {
    OpenFiles(archivePath, path);
    uint32_t size = Data.size;
    BeginEntry(size);
    uint32_t at = Archive.layout.header.directoryOffset;
    for (uint32_t done = 0; done < size;) {
        uint16_t piece = size - done < PieceSize ? uint16_t(size - done) : uint16_t(PieceSize);
        if (!ReadDataFile(done, Buffer, piece)) Fatal("Cannot read data file!");
        if (!WriteAll(Archive.file, at + done, Buffer, piece)) Fatal("Cannot write resource file!");
        done += piece;
    }
    CompleteEntry(FlagStored, name, size);
}

// The block's header goes in front of the stream once the stream's length is known.
void AddPackedFile(const char* archivePath, const char* name, const char* path) {
    OpenFiles(archivePath, path);
    uint32_t size = Data.size;
    if (uint64_t(size) + 2 * uint64_t(size / 16) + 11 > 0xFFFFFFFFu) Fatal("Resource file too large!");
    enum : uint32_t { PackedHeaderSize = 8 };
    BeginEntry(PackedHeaderSize);
    uint32_t at = Archive.layout.header.directoryOffset;
    uint8_t header[PackedHeaderSize] = {};
    if (!WriteAll(Archive.file, at, header, sizeof header)) Fatal("Cannot write resource file!");
    uint32_t packedLength = 0;
    PackStatus packed = PackFile(ReadDataFile, size, Archive.file, at + PackedHeaderSize, packedLength);
    if (packed == PackStatus::ReadFailed) Fatal("Cannot read data file!");
    if (packed == PackStatus::WriteFailed) Fatal("Cannot write resource file!");
    StoreLe32(header, packedLength);
    StoreLe32(header + 4, size);
    if (!WriteAll(Archive.file, at, header, sizeof header)) Fatal("Cannot write resource file!");
    CompleteEntry(FlagPacked, name, packedLength + PackedHeaderSize);
}

}  // namespace
}  // namespace dostobrak

int main() {
    using namespace dostobrak;
    InitRuntime();
    ReadArguments();
    if (ArgumentCount == 0) ExitProgram(0);
    UpperCase(Arguments[0]);
    struct Command {
        const char* name;
        uint8_t needed;  // the command and its arguments
    };
    const Command commands[] = {{"-SEE", 2}, {"-ADD", 4}, {"-PAK", 4}};
    for (uint8_t c = 0; c < 3; ++c) {
        const char* a = Arguments[0];
        const char* b = commands[c].name;
        while (*a != 0 && *a == *b) ++a, ++b;
        if (*a != *b) continue;
        if (ArgumentCount < commands[c].needed) Fatal("Missing arguments!");
        UpperCase(Arguments[1]);
        if (c == 0) {
            ListArchive(Arguments[1]);
        } else {
            UpperCase(Arguments[3]);
            if (c == 1) AddStoredFile(Arguments[1], Arguments[2], Arguments[3]);
            if (c == 2) AddPackedFile(Arguments[1], Arguments[2], Arguments[3]);
        }
        Close(Archive.file);
        ExitProgram(0);
    }
    ExitProgram(0);
}
