// The simulated DOS (INT 21h) apart from its file services: PSP, environment, memory chain, DTA, vectors, break
// state, InDOS, the multitasker test and the ends of a program.
#include <string.h>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
// Builds the DOS part of the simulated memory image at reset and then answers INT 21h calls from
// it. ResetDos lays out the memory chain, environment and PSP at fixed segments and sets the DOS
// fields of Pc. DosInterrupt offers each call to the file and directory services first and handles
// the remaining functions itself, reading and writing the same image and Pc. A program's end
// leaves as a ProgramEnded exception, so ResetDos must run before the first call and again before
// a new run.
enum : uint16_t { InDosOffset = 0x0010, ListOfListsOffset = 0x0026, TopOfMemory = 0xA000 };

// Only the characters present are written: a name shorter than 8 leaves the remaining name bytes
// as they were, and a longer one is cut.
void WriteMcb(uint16_t segment, char type, uint16_t owner, uint16_t paragraphs, const std::string& name) {
    PokeByte(segment, 0, uint8_t(type));
    PokeWord(segment, 1, owner);
    PokeWord(segment, 3, paragraphs);
    for (uint16_t i = 0; i < 8 && i < name.size(); ++i) PokeByte(segment, uint16_t(8 + i), uint8_t(name[i]));
}

// "C:\QUORVA.EXE" gives "QUORVA"; a path without separator or dot is taken whole.
std::string ProgramName(const std::string& path) {
    size_t start = path.find_last_of("\\:");
    std::string name = path.substr(start == std::string::npos ? 0 : start + 1);
    return name.substr(0, name.find('.'));
}

void WriteEnvironment(const std::string& programPath) {
    // The NULs are appended as single characters because a C string literal would end at the first
    // one. The second NUL in a row closes the variable list; the word 1 and the program's path
    // follow it, as DOS 3 and later store them.
    std::string block = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' + '\0';
    block += '\x01';
    block += '\0';
    block += programPath;
    block += '\0';
    // The block must end below the PSP's control block: 0130h - 0111h = 1Fh paragraphs, or 496
    // bytes.
    if (block.size() > (PspSegment - 1 - EnvironmentSegment) * 16u)
        throw std::invalid_argument("program path too long");
    for (size_t i = 0; i < block.size(); ++i) PokeByte(EnvironmentSegment, uint16_t(i), uint8_t(block[i]));
}

void WritePsp(const Config& c) {
    PokeWord(PspSegment, 0x00, 0x20CD);
    PokeWord(PspSegment, 0x02, TopOfMemory);
    // Copies the INT 22h to 24h vectors to PSP offsets 0Ah, 0Eh and 12h, so the vector table must
    // be filled before this runs.
    for (uint16_t vector = 0x22; vector <= 0x24; ++vector) {
        uint16_t at = uint16_t(0x0A + (vector - 0x22) * 4);
        PokeWord(PspSegment, at, PeekWord(0, uint16_t(vector * 4)));
        PokeWord(PspSegment, uint16_t(at + 2), PeekWord(0, uint16_t(vector * 4 + 2)));
    }
    PokeWord(PspSegment, 0x16, PspSegment);
    PokeWord(PspSegment, 0x2C, EnvironmentSegment);
    // With 126 characters the closing carriage return lands at FFh, the last byte of the PSP.
    std::string tail = c.commandTail.substr(0, 126);
    PokeByte(PspSegment, 0x80, uint8_t(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i) PokeByte(PspSegment, uint16_t(0x81 + i), uint8_t(tail[i]));
    PokeByte(PspSegment, uint16_t(0x81 + tail.size()), 0x0D);
}

void FreeBlock(Registers& r) {
    uint16_t mcb = uint16_t(r.es - 1);
    uint8_t type = PeekByte(mcb, 0);
    if (type != 'M' && type != 'Z') return FailDos(r, 9);
    // Owner 0 marks the block free; it keeps its size and is not merged with free neighbours.
    PokeWord(mcb, 1, 0);
    SetCarry(r, false);
}

void DiskFree(Registers& r) {
    if ((r.dl != 0 && r.dl != 3) || Pc.config.driveC.empty()) {
        r.ax = 0xFFFF;
        return;
    }
    uint16_t sectorsPerCluster = 1;
    // Clusters double in size until their count fits a 16-bit register: 32 MiB is 65536 one-sector
    // clusters, one too many, so it is reported as 32768 clusters of two sectors.
    while (Pc.config.diskFreeBytes / (512u * sectorsPerCluster) > 0xFFFF && sectorsPerCluster < 128)
        sectorsPerCluster *= 2;
    uint32_t clusters = Pc.config.diskFreeBytes / (512u * sectorsPerCluster);
    r.ax = sectorsPerCluster;
    r.bx = uint16_t(clusters > 0xFFFF ? 0xFFFF : clusters);
    r.cx = 512;
    r.dx = 0xFFFF;
}
}  // namespace

ProgramEnded::ProgramEnded(uint8_t exitCode, bool keptResident, uint16_t keptParagraphs)
    : std::runtime_error(keptResident ? "the program stayed resident" : "the program ended"),
      code(exitCode),
      resident(keptResident),
      paragraphs(keptParagraphs) {}

void ResetDos() {
    const Config& c = Pc.config;
    // Programs find the memory chain through the word just below the list of lists, whose address
    // AH=52h returns.
    PokeWord(DosDataSegment, uint16_t(ListOfListsOffset - 2), FirstMcbSegment);
    // Each size must lead exactly to the next control block, at segment + 1 + size: 0100h + 1 +
    // 0Fh = 0110h, just below the environment. The last block ends at TopOfMemory.
    WriteMcb(FirstMcbSegment, 'M', 0x0008, uint16_t(EnvironmentSegment - 1 - FirstMcbSegment - 1), "SC");
    WriteMcb(uint16_t(EnvironmentSegment - 1), 'M', PspSegment, uint16_t(PspSegment - 1 - EnvironmentSegment), "");
    WriteMcb(uint16_t(PspSegment - 1), 'M', PspSegment, uint16_t(FreeMcbSegment - PspSegment),
             ProgramName(c.programPath));
    WriteMcb(FreeMcbSegment, 'Z', 0, uint16_t(TopOfMemory - FreeMcbSegment - 1), "");
    WriteEnvironment(c.programPath);
    WritePsp(c);
    Pc.currentPsp = PspSegment;
    // The default DTA shares PSP:80h with the command tail, so a program must read its tail before
    // a search overwrites it.
    Pc.dta = MakeFar(PspSegment, 0x80);
    Pc.breakChecking = false;
    // Normalised to the form Pc.currentDirectory promises: "/guides/" becomes "GUIDES", and the
    // root becomes an empty string.
    std::string directory;
    for (char ch : c.currentDirectory) directory += char(ch == '/' ? '\\' : toupper(uint8_t(ch)));
    while (!directory.empty() && directory.front() == '\\') directory.erase(0, 1);
    while (!directory.empty() && directory.back() == '\\') directory.pop_back();
    Pc.currentDirectory = directory;
    Pc.handles.assign(20, OpenHostFile{FreeHandle, 0, "", 0});
    for (int handle = 0; handle < 5; ++handle) Pc.handles[handle].descriptor = DeviceHandle;  // the standard devices
}

uint16_t AddMemoryBlock(uint16_t paragraphs, uint16_t owner) {
    uint16_t mcb = FirstMcbSegment;
    while (PeekByte(mcb, 0) == 'M') mcb = uint16_t(mcb + 1 + PeekWord(mcb, 3));
    uint16_t size = PeekWord(mcb, 3);
    // Only the last block is considered, so a block freed earlier in the chain is not reused.
    if (PeekByte(mcb, 0) != 'Z' || PeekWord(mcb, 1) != 0 || paragraphs > size) {
        throw std::invalid_argument("no free memory block for that many paragraphs");
    }
    uint16_t block = uint16_t(mcb + 1);
    bool last = paragraphs == size;
    WriteMcb(mcb, last ? 'Z' : 'M', owner == 0xFFFF ? block : owner, paragraphs, "");
    // The new control block costs one paragraph: taking 0100h from a free block of 8DBEh leaves
    // 8CBDh.
    if (!last) WriteMcb(uint16_t(block + paragraphs), 'Z', 0, uint16_t(size - paragraphs - 1), "");
    return block;
}

void DosInterrupt(Registers& r) {
    if (DosHandleService(r) || DosDirectoryService(r)) return;
    switch (r.ah) {
    case 0x19: r.al = 2; break;
    case 0x1A: Pc.dta = MakeFar(r.ds, r.dx); break;
    case 0x2F:
        r.es = Pc.dta.Segment;
        r.bx = Pc.dta.Offset;
        break;
    case 0x25:
        // Vectors are kept offset first at 0000h:(number * 4). Changing one does not redirect
        // Interrupt, which picks the simulated service by number.
        PokeWord(0, uint16_t(r.al * 4), r.dx);
        PokeWord(0, uint16_t(r.al * 4 + 2), r.ds);
        break;
    case 0x35:
        r.bx = PeekWord(0, uint16_t(r.al * 4));
        r.es = PeekWord(0, uint16_t(r.al * 4 + 2));
        break;
    case 0x2B:
        // The caller recognises the multitasker by AL other than FFh; FFh is DOS's answer to an
        // invalid date, and no date is set either way.
        if (r.al == 0x01 && r.cx == 0x4445 && r.dx == 0x5153 && Pc.config.multitasker) r.ax = 0x0200;
        else r.al = 0xFF;
        break;
    case 0x33:
        if (r.al == 0x00) r.dl = Pc.breakChecking ? 1 : 0;
        else if (r.al == 0x01) Pc.breakChecking = r.dl & 1;
        break;
    case 0x34:
        r.es = DosDataSegment;
        r.bx = InDosOffset;
        break;
    case 0x36: DiskFree(r); break;
    case 0x49: FreeBlock(r); break;
    case 0x50: Pc.currentPsp = r.bx; break;
    case 0x51:
    case 0x62: r.bx = Pc.currentPsp; break;
    case 0x52:
        r.es = DosDataSegment;
        r.bx = ListOfListsOffset;
        break;
    // The exception passes through Interrupt before it stores the result, so the caller's output
    // registers stay untouched.
    case 0x4C: throw ProgramEnded(r.al, false, 0);
    case 0x31: throw ProgramEnded(r.al, true, r.dx);
    default: FailDos(r, 1); break;
    }
}

bool BreakChecking() { return Pc.breakChecking; }
const std::string& StandardOutput() { return Pc.standardOutput; }

}  // namespace SimulatedPc
