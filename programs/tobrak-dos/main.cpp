// TOBRAK.EXE: the host tobrak's command line, messages, exit codes and archives on real-mode DOS. Lists resource
// archives and adds files to them, stored unchanged (-ADD) or packed (-PAK), in place with the journal that undoes
// an add stopped half-way.
#include "platform/machine.h"
#include "programs/tobrak-dos/dos_files.h"
#include "runtime/program.h"
#include "tobrak/archive_add.h"
#include "tobrak/archive_check.h"
#include "tobrak/archive_journal.h"
#include "tobrak/packed_header.h"
#include "tobrak/plain_packer.h"
#include "tobrak/plain_search.h"

namespace dostobrak {
namespace {

using tobrak::ArchiveStatus;

enum : uint8_t { MaxArguments = 4 };
enum : uint16_t { ArgumentCapacity = 128, PathCapacity = 128, BufferSize = 4096, PackOutputSize = 2048 };

char Arguments[MaxArguments][ArgumentCapacity];
uint8_t ArgumentCount;
// The pieces of the journal, the directory and the file to add.
uint8_t Buffer[BufferSize];
const tobrak::WorkBuffer Work = {Buffer, BufferSize};
// The packer's window with what it reads ahead, and its stream until written.
uint8_t PackInput[tobrak::kWindow + BufferSize];
uint8_t PackOutput[PackOutputSize];

struct OpenArchive {
    DosArchiveFile file;
    DosFolder folder;
    tobrak::ArchiveSummary summary;
    char fullPath[PathCapacity];
    char journalPath[PathCapacity + 5];
    tobrak::ArchiveAdd* add;  // an add under way: a fatal error undoes it
};
OpenArchive Archive;

// The file to add. When it is the archive itself, it is the archive as it was: from the old directory on, what the
// add overwrites, its bytes come from the journal.
void StopOnBreak();

class DataFile : public tobrak::ByteSource {
public:
    const uint8_t* Fetch(uint64_t offset, uint32_t count, uint8_t* buffer) override {
        StopOnBreak();  // between two pieces, where the add can be undone
        if (isArchive) return Archive.add->OldArchive().Fetch(offset, count, buffer);
        return file.ReadAt(offset, buffer, count) == (long long)count ? buffer : nullptr;
    }

    DosArchiveFile file;
    uint32_t size = 0;
    bool isArchive = false;
};
DataFile Data;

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
    if (Archive.add != nullptr) Archive.add->Undo();
    Write(2, "fatal error: ");
    Write(2, message);
    Write(2, "\r\n");
    ExitProgram(1);
}

// Ctrl-C or Ctrl-Break: the add under way is undone, and the program ends as a failed command does, after the "^C"
// that DOS shows.
void StopOnBreak() {
    bool shown;
    if (!BreakRequested(shown)) return;
    if (Archive.add != nullptr) Archive.add->Undo();
    if (!shown) Write(2, "^C\r\n");
    ExitProgram(1);
}

void Check(ArchiveStatus status) {
    if (status != ArchiveStatus::kOk) Fatal(tobrak::StatusMessage(status));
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
    uint8_t header[tobrak::kHeaderSize];
    tobrak::EncodeHeader(tobrak::EmptyArchiveHeader(), header);
    DosFile file;
    bool made = CreateNew(file, path) && WriteAll(file, 0, header, sizeof header);
    Close(file);
    if (!made) Fatal("Cannot create resource!");
}

// Listing writes nothing, so a read-only archive is listed all the same; an add to it that did not finish cannot be
// undone then, and the listing fails.
void Open(const char* path, bool extend) {
    if (!OpenExisting(Archive.file.file, path, ReadWriteAccess) &&
        !(!extend && OpenExisting(Archive.file.file, path, ReadAccess))) {
        Write(1, "Creating resource: ");
        WriteLine(path);
        CreateEmptyArchive(path);
        if (!OpenExisting(Archive.file.file, path, ReadWriteAccess)) Fatal("Cannot create resource!");
    }
    FullPath(path, Archive.fullPath);
    tobrak::JournalPath(Archive.fullPath, Archive.journalPath, sizeof Archive.journalPath);
    UpperCase(Archive.journalPath);
    Check(tobrak::RecoverArchive(Archive.folder, tobrak::ArchivePaths{Archive.fullPath, Archive.journalPath},
                                 Archive.file, Work));
    Check(tobrak::CheckArchive(Archive.file, Work, &Archive.summary));
    if (Archive.summary.damaged && extend) Fatal("Damaged resource file!");
}

void PutHex(char* out, uint32_t value, uint8_t digits) {
    for (uint8_t i = 0; i < digits; ++i) out[i] = "0123456789ABCDEF"[value >> (4 * (digits - 1 - i)) & 15];
}

void ListArchive(const char* path) {
    Open(path, false);
    const tobrak::ArchiveHeader& header = Archive.summary.header;
    tobrak::DirectoryReader directory(Archive.file, header, Work);
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        tobrak::DirectoryEntry entry;
        bool sound;
        StopOnBreak();
        if (directory.Read(i, &entry, &sound) != ArchiveStatus::kOk) Fatal("Cannot read resource file!");
        if (!sound) continue;
        char line[] = " POS:00000000 LEN:00000000 F:00";
        PutHex(line + 5, entry.position, 8);
        PutHex(line + 18, entry.length, 8);
        PutHex(line + 29, entry.flag, 2);
        Write(1, "N:");
        Write(1, entry.name);
        WriteLine(line);
    }
    if (Archive.summary.damaged) Fatal("Damaged resource file!");
}

// Opens the archive and the file to add.
void OpenFiles(const char* archivePath, const char* path) {
    Open(archivePath, true);
    Write(1, "Loading: ");
    WriteLine(path);
    if (!OpenExisting(Data.file.file, path, ReadAccess)) Fatal("Cannot open data file!");
    // A device has no size to read up to: CON would wait for the keyboard.
    if (IsDevice(Data.file.file) || !SizeOf(Data.file.file, Data.size)) Fatal("Cannot read data file!");
    char full[PathCapacity];
    FullPath(path, full);
    const char *a = full, *b = Archive.fullPath;
    while (*a != 0 && *a == *b) ++a, ++b;
    Data.isArchive = *a == *b;
}

// The journal first: from here on a fatal error puts the archive back.
tobrak::ArchiveWriter& BeginEntry(tobrak::ArchiveAdd& add, uint64_t leastLength) {
    Check(add.Begin(leastLength));
    Archive.add = &add;
    return add.Writer();
}

void CompleteEntry(tobrak::ArchiveAdd& add, uint8_t flag, const char* name) {
    Check(add.Complete(flag, name));
    Archive.add = nullptr;
}

void AddStoredFile(const char* archivePath, const char* name, const char* path) {
    OpenFiles(archivePath, path);
    tobrak::ArchiveAdd add(Archive.folder, tobrak::ArchivePaths{Archive.fullPath, Archive.journalPath}, Archive.file,
                           Archive.summary, Work);
    tobrak::ArchiveWriter& writer = BeginEntry(add, Data.size);
    bool readFailed = false;
    if (!writer.AppendFrom(Data, Data.size, Work, &readFailed))
        Fatal(readFailed ? "Cannot read data file!" : "Cannot write resource file!");
    CompleteEntry(add, tobrak::kFlagStored, name);
}

// The block's header goes in front of the stream once the stream's length is known.
void AddPackedFile(const char* archivePath, const char* name, const char* path) {
    OpenFiles(archivePath, path);
    if (tobrak::PackedBlockBound(Data.size) > 0xFFFFFFFFu) Fatal("Resource file too large!");
    tobrak::ArchiveAdd add(Archive.folder, tobrak::ArchivePaths{Archive.fullPath, Archive.journalPath}, Archive.file,
                           Archive.summary, Work);
    tobrak::ArchiveWriter& writer = BeginEntry(add, tobrak::kPackedHeaderSize);
    uint8_t header[tobrak::kPackedHeaderSize] = {};
    if (!writer.Append(header, sizeof header)) Fatal("Cannot write resource file!");
    tobrak::PackResult packed = tobrak::PackPlain(
        Data.size, Data, writer, tobrak::PlainPackBuffers{PackInput, sizeof PackInput, PackOutput, sizeof PackOutput});
    if (packed.status == tobrak::PackStatus::kReadFailed) Fatal("Cannot read data file!");
    if (packed.status == tobrak::PackStatus::kWriteFailed) Fatal("Cannot write resource file!");
    tobrak::EncodePackedHeader(uint32_t(packed.packedLength), Data.size, header);
    if (!writer.Rewrite(0, header, sizeof header)) Fatal("Cannot write resource file!");
    CompleteEntry(add, tobrak::kFlagPacked, name);
}

}  // namespace
}  // namespace dostobrak

int main() {
    using namespace dostobrak;
    InitRuntime();
    CatchBreaks();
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
        Close(Archive.file.file);
        ExitProgram(0);
    }
    ExitProgram(0);
}
