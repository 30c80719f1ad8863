// The simulated DOS directory services: the current directory of C:, changing it, and find first / find next.
#include <sys/stat.h>
#include <time.h>
#include <algorithm>
#include "platform/host/dos_codes.h"
#include "platform/host/dos_names.h"
#include "platform/host/dos_paths.h"
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
// DL=0 is the current drive and 3 is C:, here the same thing. The caller's buffer at DS:SI gets at
// most 63 characters and a zero, 64 bytes in all; the root gives an empty string.
void CurrentDirectory(Registers& r) {
    if ((r.dl != 0 && r.dl != 3) || Pc.config.driveC.empty()) return FailDos(r, InvalidDrive);
    std::string path = Pc.currentDirectory.substr(0, 63);
    for (size_t i = 0; i <= path.size(); ++i)
        PokeByte(r.ds, uint16_t(r.si + i), i < path.size() ? uint8_t(path[i]) : 0);
    r.ax = 0x0100;
    SetCarry(r, false);
}

void ChangeDirectory(Registers& r) {
    std::string path = PathAt(r.ds, r.dx);
    auto root = [&] { return path == "\\" || (path.size() == 3 && path[1] == ':'); };
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && !root()) path.pop_back();
    // The added "." makes the target itself the folder part of the path, so that dosFolder names
    // it.
    Resolved p = Resolve(root() ? path + "." : path + "\\.");
    if (p.error || p.drive != 'C') return FailDos(r, PathNotFound);  // only C: keeps a current directory
    Pc.currentDirectory = p.dosFolder;
    SetCarry(r, false);
}

// The DTA's reserved bytes keep the drive and the number of the search that find next continues.
void WriteFound(FarPointer dta, const FolderEntry& e, uint16_t search) {
    // Zeroed first, so a file that vanished since the search began is reported with size 0 instead
    // of garbage.
    struct stat s {};
    stat(e.hostPath.c_str(), &s);
    struct tm t {};
    gmtime_r(&s.st_mtime, &t);
    // Hours, minutes and two-second units: 14:30:20 becomes 14 << 11 | 30 << 5 | 10 = 73CAh.
    uint16_t time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    // DOS counts years from 1980 and tm_year from 1900, hence the 80; earlier years are held at
    // 1980.
    uint16_t date = uint16_t(std::max(0, t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    uint32_t size = S_ISDIR(s.st_mode) ? 0 : uint32_t(s.st_size);
    // FindNext takes this 3 as the mark of a transfer area that a search has filled.
    PokeByte(dta.Segment, dta.Offset, 3);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 13), search);
    PokeByte(dta.Segment, uint16_t(dta.Offset + 21), AttributesOf(e.hostPath));
    PokeWord(dta.Segment, uint16_t(dta.Offset + 22), time);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 24), date);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 26), uint16_t(size));
    PokeWord(dta.Segment, uint16_t(dta.Offset + 28), uint16_t(size >> 16));
    for (uint16_t i = 0; i < 13; ++i) {
        PokeByte(dta.Segment, uint16_t(dta.Offset + 30 + i), i < e.dosName.size() ? uint8_t(e.dosName[i]) : 0);
    }
}

void Next(Registers& r, uint16_t search) {
    // The index must be valid; FindFirst passes a fresh one and FindNext checks its own.
    Search& s = Pc.searches[search];
    if (s.next >= s.names.size()) return FailDos(r, NoMoreFiles);
    WriteFound(Pc.dta, FolderEntry{s.names[s.next], s.hostPaths[s.next]}, search);
    ++s.next;
    r.ax = 0;
    SetCarry(r, false);
}

// Collects every match at once, so files created or deleted later do not change what find next
// returns.
void FindFirst(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    std::string pattern = DirectoryForm(p.last, true);
    if (pattern.empty()) return FailDos(r, FileNotFound);
    Search search{{}, {}, 0};
    uint8_t allowed = uint8_t(r.cx & (Hidden | System | Directory));
    std::vector<FolderEntry> entries = ListFolder(p.folder);
    // The root has no "." and ".." entries; elsewhere they go in front of the listed names.
    if (!p.dosFolder.empty() && (allowed & Directory)) {
        entries.insert(entries.begin(), {{".", p.folder}, {"..", p.folder + "/.."}});
    }
    for (const FolderEntry& e : entries) {
        // Drops an entry with a hidden, system or directory bit that CX did not ask for. Plain
        // files always pass: with CX=10h a hidden file gives 02h & ~10h = 02h and is skipped.
        if ((AttributesOf(e.hostPath) & (Hidden | System | Directory) & ~allowed) != 0) continue;
        if (!NameMatches(DirectoryForm(e.dosName, false), pattern)) continue;
        search.names.push_back(e.dosName);
        search.hostPaths.push_back(e.hostPath);
    }
    if (search.names.empty()) return FailDos(r, FileNotFound);
    Pc.searches.push_back(search);
    Next(r, uint16_t(Pc.searches.size() - 1));
}

// The search is found through the current transfer area, so a program can interleave several
// searches by giving each its own area.
void FindNext(Registers& r) {
    uint16_t search = PeekWord(Pc.dta.Segment, uint16_t(Pc.dta.Offset + 13));
    if (PeekByte(Pc.dta.Segment, Pc.dta.Offset) != 3 || search >= Pc.searches.size()) return FailDos(r, NoMoreFiles);
    Next(r, search);
}
}  // namespace

// False means that AH is none of the directory functions and the registers are unchanged.
bool DosDirectoryService(Registers& r) {
    switch (r.ah) {
    case 0x3B: ChangeDirectory(r); return true;
    case 0x47: CurrentDirectory(r); return true;
    case 0x4E: FindFirst(r); return true;
    case 0x4F: FindNext(r); return true;
    default: return false;
    }
}

}  // namespace SimulatedPc
