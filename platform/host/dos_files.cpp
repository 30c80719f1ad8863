// The simulated DOS file services with drive C: (and optionally D:) mapped onto host folders: handles, attributes,
// directories and find first / find next. Names match case-insensitively; host names that are not 8.3 names are invisible.
// A file held in memory (SetMemoryFile) is opened, read, written and sought without host file calls.
#include <ctype.h>
#include <dirent.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
enum : uint16_t {
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidAccess = 0x0C,
    InvalidDrive = 0x0F,
    NoMoreFiles = 0x12,
    SeekError = 0x19,
};
enum : uint8_t { ReadOnly = 0x01, Hidden = 0x02, System = 0x04, Volume = 0x08, Directory = 0x10, Archive = 0x20 };

// The cast keeps characters from 80h up valid where char is signed; without it they would compare
// as negative and be refused.
bool ValidNameChar(char c) { return uint8_t(c) > ' ' && !strchr("\"*+,/:;<=>?[\\]|.", c); }

// The 11-character directory form of a name ("X       NG "), or "" when it is no 8.3 name.
std::string DirectoryForm(const std::string& name, bool wildcards) {
    // Handled before the split, since the dot would otherwise leave an empty base name and the
    // entry would be refused.
    if (name == "." || name == "..") return (name + "          ").substr(0, 11);
    // The split is at the first dot; a second one ends up in the extension and makes the name
    // invalid, so "A.B.C" gives "".
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return "";
    std::string form;
    auto add = [&](const std::string& part, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            char c = i < part.size() ? part[i] : ' ';
            if (wildcards && c == '*') {
                form.append(width - i, '?');
                return true;
            }
            if (c != ' ' && !(wildcards && c == '?') && !ValidNameChar(c)) return false;
            form += char(toupper(uint8_t(c)));
        }
        return true;
    };
    if (!add(base, 8) || !add(ext, 3)) return "";
    return form;
}

// A name as DOS keeps it: upper case, base cut to 8 and extension to 3 characters.
std::string ShortName(const std::string& name) {
    size_t dot = name.find('.');
    // Without a dot, npos is larger than 8 and the base is simply the first 8 characters.
    // "longfilename.text" becomes "LONGFILE.TEX".
    std::string base = name.substr(0, std::min<size_t>(dot, 8));
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1, 3);
    std::string result = ext.empty() ? base : base + "." + ext;
    for (char& c : result) c = char(toupper(uint8_t(c)));
    return result;
}

// Both strings must be full 11-character forms. Callers reject an empty pattern first, and
// ListFolder leaves out names that have no form.
bool Matches(const std::string& form, const std::string& pattern) {
    for (size_t i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != form[i]) return false;
    }
    return true;
}

// One visible file or folder. The two names are kept apart because the host spelling may differ in
// case or be mapped by dosNameOf.
struct DirectoryEntry {
    std::string dosName;
    std::string hostPath;
};

// The entries of a host folder that DOS can see, sorted by name so that searches are repeatable.
std::vector<DirectoryEntry> ListFolder(const std::string& folder) {
    std::vector<DirectoryEntry> entries;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened looks like an empty one.
    if (!dir) return entries;
    while (dirent* e = readdir(dir)) {
        std::string hostName = e->d_name;
        if (hostName == "." || hostName == "..") continue;
        // The configuration may present a host file under another DOS name; the 8.3 test applies
        // to that name, not to the host's.
        std::string name = Pc.config.dosNameOf ? Pc.config.dosNameOf(hostName) : hostName;
        if (DirectoryForm(name, false).empty()) continue;
        entries.push_back({ShortName(name), folder + "/" + hostName});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.dosName < b.dosName; });
    return entries;
}

bool IsFolder(const std::string& hostPath) {
    struct stat s;
    return stat(hostPath.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The result of Resolve. Error 0 with an empty hostPath means that the folder exists but the last
// name does not, which Create relies on to make a new file and others report as file not found.
struct Resolved {
    uint16_t error = 0;     // 0 when the folder part exists
    char drive = 'C';       // C: (the current drive) or D:
    std::string folder;     // host folder holding the last component
    std::string dosFolder;  // its DOS path without drive and leading backslash
    std::string last;       // last component as given
    std::string hostPath;   // host path of the last component ("" when it does not exist)
};

// Keeps empty parts: a doubled or trailing separator gives an empty component, and "A\" splits
// into "A" and "".
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Turns a DOS path into a host path. With GAMES\OLD current, "..\DATA\X.NG" starts from GAMES,
// OLD; ".." removes OLD and DATA is added, so folder is GAMES/DATA below the host root, dosFolder
// is "GAMES\DATA" and last is "X.NG".
Resolved Resolve(const std::string& dosPath) {
    Resolved result;
    std::string path = dosPath;
    if (path.size() >= 2 && path[1] == ':') {
        result.drive = char(toupper(uint8_t(path[0])));
        if (result.drive != 'C' && (result.drive != 'D' || Pc.config.driveD.empty())) {
            result.error = PathNotFound;
            return result;
        }
        path = path.substr(2);
    }
    const std::string& root = result.drive == 'D' ? Pc.config.driveD : Pc.config.driveC;
    // A drive without a host folder is a missing path; a bare "C:" or an empty string names no
    // file.
    if (root.empty() || path.empty()) {
        result.error = root.empty() ? PathNotFound : FileNotFound;
        return result;
    }
    std::vector<std::string> parts;
    bool absolute = path[0] == '\\' || path[0] == '/';
    // The leading separator has to go, or the split would begin with an empty component, which
    // matches no folder.
    if (absolute) path.erase(0, 1);
    // A relative path on D: starts at its root.
    if (!absolute && result.drive == 'C' && !Pc.currentDirectory.empty()) parts = SplitComponents(Pc.currentDirectory);
    std::vector<std::string> given = SplitComponents(path);
    // The last component is set aside unchecked, since it may be a search pattern, "." or a file
    // yet to be created.
    result.last = given.back();
    given.pop_back();
    for (const std::string& part : given) {
        if (part == ".") continue;
        if (part == "..") {
            // Climbing above the root is an error, not a stay at the root.
            if (parts.empty()) {
                result.error = PathNotFound;
                return result;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    result.folder = root;
    // Walks down one level at a time, because each DOS name has to be looked up in the host folder
    // to find its real spelling. A component that is missing or is a plain file ends the walk with
    // path not found.
    for (const std::string& part : parts) {
        std::string form = DirectoryForm(part, false);
        std::string found;
        if (!form.empty()) {
            for (const DirectoryEntry& e : ListFolder(result.folder)) {
                if (DirectoryForm(e.dosName, false) == form && IsFolder(e.hostPath)) found = e.hostPath;
            }
        }
        if (found.empty()) {
            result.error = PathNotFound;
            return result;
        }
        result.folder = found;
        result.dosFolder += (result.dosFolder.empty() ? "" : "\\") + ShortName(part);
    }
    // A pattern such as "*.NG" has no form without wildcards, so hostPath stays empty while error
    // stays 0; FindFirst then works from folder and last.
    std::string form = DirectoryForm(result.last, false);
    if (!form.empty()) {
        for (const DirectoryEntry& e : ListFolder(result.folder)) {
            if (DirectoryForm(e.dosName, false) == form) result.hostPath = e.hostPath;
        }
    }
    return result;
}

// The directory bit comes from the host; the other bits exist only in Pc.attributes, keyed by host
// path. A file nobody has set attributes for has just the archive bit.
uint8_t AttributesOf(const std::string& hostPath) {
    if (IsFolder(hostPath)) return Directory;
    auto known = Pc.attributes.find(hostPath);
    return known != Pc.attributes.end() ? known->second : uint8_t(Archive);
}

std::string PathAt(uint16_t segment, uint16_t offset) { return ReadAsciiz(segment, offset, 128); }

// Gives null for a number out of range or a free slot. A device handle is returned like any other,
// so callers must test for it before they use the descriptor on the host.
OpenHostFile* HandleFile(uint16_t handle) {
    if (handle >= Pc.handles.size() || Pc.handles[handle].descriptor == FreeHandle) return nullptr;
    return &Pc.handles[handle];
}

// Finds the lowest free handle, the one DOS would give out, or end() when the table is full.
std::vector<OpenHostFile>::iterator FreeSlot() {
    return std::find_if(Pc.handles.begin(), Pc.handles.end(),
                        [](const OpenHostFile& f) { return f.descriptor == FreeHandle; });
}

void OpenDescriptor(Registers& r, const std::string& hostPath, int flags, uint8_t access) {
    // The slot is looked for before the host file is opened: with a full table nothing may be
    // created, truncated or left open.
    auto free = FreeSlot();
    if (free == Pc.handles.end()) return FailDos(r, TooManyFiles);
    int descriptor = open(hostPath.c_str(), flags, 0644);
    if (descriptor < 0) return FailDos(r, AccessDenied);
    *free = OpenHostFile{descriptor, access, hostPath, 0};
    // The handle the program gets is the slot's index in the table.
    r.ax = uint16_t(free - Pc.handles.begin());
    SetCarry(r, false);
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = char(toupper(uint8_t(c)));
    return text;
}

// Opens a handle on the memory file when `dosPath` names it; false when it does not.
bool OpenMemoryFile(Registers& r, const std::string& dosPath, uint8_t access) {
    // Compares the whole path text apart from case, without resolving it: a file set as "C:\X.NG"
    // is not found as "X.NG".
    if (Pc.memoryFile.dosPath.empty() || UpperCase(dosPath) != Pc.memoryFile.dosPath) return false;
    auto free = FreeSlot();
    if (free == Pc.handles.end()) {
        FailDos(r, TooManyFiles);
        // True in spite of the error: the path was the memory file's, so Open must not go on to
        // look for it on the host.
        return true;
    }
    *free = OpenHostFile{MemoryFileHandle, access, "", 0};
    r.ax = uint16_t(free - Pc.handles.begin());
    SetCarry(r, false);
    return true;
}

void ReadMemoryFile(Registers& r, OpenHostFile& file) {
    const std::vector<uint8_t>& bytes = Pc.memoryFile.bytes;
    // A seek may have left the position past the end, where the subtraction would wrap, so that
    // case reads 0 bytes. With 100 bytes and position 90, a request for 20 gets 10.
    uint16_t got = file.position < bytes.size() ? uint16_t(std::min<size_t>(r.cx, bytes.size() - file.position)) : 0;
    if (got > 0) CopyIntoImage(r.ds, r.dx, bytes.data() + file.position, got);
    file.position += got;
    r.ax = got;
    SetCarry(r, false);
}

// As on a host file: a write past the end fills the gap with zeros, a write of zero bytes cuts the file there.
void WriteMemoryFile(Registers& r, OpenHostFile& file, const std::vector<uint8_t>& data) {
    std::vector<uint8_t>& bytes = Pc.memoryFile.bytes;
    if (data.empty()) {
        // Cuts or extends: a position past the end makes the file grow to it with zeros.
        bytes.resize(file.position);
    } else {
        // Four bytes written at position 10 of a 6-byte file make it 14 bytes long, with zeros at
        // 6 to 9.
        if (bytes.size() < file.position + data.size()) bytes.resize(file.position + data.size());
        std::copy(data.begin(), data.end(), bytes.begin() + file.position);
        file.position += uint32_t(data.size());
    }
    r.ax = uint16_t(data.size());
    SetCarry(r, false);
}

// Creates a file or empties an existing one. An existing file keeps its host spelling; a new one
// gets the upper-case DOS name, so "x.ng" appears on the host as X.NG.
void Create(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    if (DirectoryForm(p.last, false).empty()) return FailDos(r, PathNotFound);
    if (r.cx & (Volume | Directory)) return FailDos(r, AccessDenied);
    std::string hostPath = p.hostPath.empty() ? p.folder + "/" + ShortName(p.last) : p.hostPath;
    // Must be tested before the open below, whose O_TRUNC would already have emptied a read-only
    // file.
    if (!p.hostPath.empty() && (AttributesOf(hostPath) & (ReadOnly | Directory))) return FailDos(r, AccessDenied);
    OpenDescriptor(r, hostPath, O_RDWR | O_CREAT | O_TRUNC, 2);
    // Attributes are recorded only when the open succeeded. The archive bit is always added, as
    // for any newly written file.
    if (!(r.flags & CarryFlag)) Pc.attributes[hostPath] = uint8_t((r.cx & (ReadOnly | Hidden | System)) | Archive);
}

void Open(Registers& r) {
    // Only the low three bits are the access mode; the sharing bits above them are ignored.
    uint8_t access = r.al & 7;
    if (access > 2) return FailDos(r, InvalidAccess);
    std::string path = PathAt(r.ds, r.dx);
    // Asked first, so the memory file hides a host file of the same path and needs no folder on
    // the host.
    if (OpenMemoryFile(r, path, access)) return;
    Resolved p = Resolve(path);
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    uint8_t attributes = AttributesOf(p.hostPath);
    if ((attributes & Directory) || (access != 0 && (attributes & ReadOnly))) return FailDos(r, AccessDenied);
    // The access mode is also kept in the handle, because Read and Write check it themselves
    // before they touch either kind of file.
    OpenDescriptor(r, p.hostPath, access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR, access);
}

// Handles 0 to 4 are the standard devices: closing one turns it back into a device instead of
// freeing it, so it stays valid and is never handed out for a file.
void Close(Registers& r) {
    OpenHostFile* file = HandleFile(r.bx);
    if (!file) return FailDos(r, InvalidHandle);
    if (file->descriptor >= 0) close(file->descriptor);
    *file = OpenHostFile{r.bx < 5 ? DeviceHandle : FreeHandle, 0, "", 0};
    SetCarry(r, false);
}

void Read(Registers& r) {
    OpenHostFile* file = HandleFile(r.bx);
    if (!file) return FailDos(r, InvalidHandle);
    // Devices are always at end of file: a program reading standard input gets 0 bytes and no
    // error.
    if (file->descriptor == DeviceHandle) {
        r.ax = 0;
        SetCarry(r, false);
        return;
    }
    if (file->access == 1) return FailDos(r, AccessDenied);
    if (file->descriptor == MemoryFileHandle) return ReadMemoryFile(r, *file);
    std::vector<uint8_t> data(r.cx);
    ssize_t got = read(file->descriptor, data.data(), data.size());
    if (got < 0) return FailDos(r, AccessDenied);
    CopyIntoImage(r.ds, r.dx, data.data(), uint16_t(got));
    // Near the end of the file fewer bytes than CX come back; the carry stays clear and AX tells
    // how many.
    r.ax = uint16_t(got);
    SetCarry(r, false);
}

void Write(Registers& r) {
    OpenHostFile* file = HandleFile(r.bx);
    if (!file) return FailDos(r, InvalidHandle);
    std::vector<uint8_t> data(r.cx);
    CopyOutOfImage(data.data(), r.ds, r.dx, r.cx);
    if (file->descriptor == DeviceHandle) {
        // Output to handles 1 and 2 is collected; the other devices report success and drop the
        // data.
        if (r.bx == 1 || r.bx == 2) Pc.standardOutput.append(data.begin(), data.end());
        r.ax = r.cx;
        SetCarry(r, false);
        return;
    }
    if (file->access == 0) return FailDos(r, AccessDenied);
    if (file->descriptor == MemoryFileHandle) return WriteMemoryFile(r, *file, data);
    // In DOS a write of zero bytes sets the file's length to the current position, while the
    // host's write would do nothing, hence ftruncate.
    if (r.cx == 0) {
        off_t at = lseek(file->descriptor, 0, SEEK_CUR);
        if (ftruncate(file->descriptor, at) != 0) return FailDos(r, AccessDenied);
        r.ax = 0;
        SetCarry(r, false);
        return;
    }
    ssize_t put = write(file->descriptor, data.data(), data.size());
    if (put < 0) return FailDos(r, AccessDenied);
    r.ax = uint16_t(put);
    SetCarry(r, false);
}

void Seek(Registers& r) {
    OpenHostFile* file = HandleFile(r.bx);
    if (!file) return FailDos(r, InvalidHandle);
    if (r.al > 2) return FailDos(r, InvalidFunction);
    // A device has no position; it accepts the seek and reports 0.
    if (file->descriptor == DeviceHandle) {
        r.ax = 0;
        r.dx = 0;
        SetCarry(r, false);
        return;
    }
    // CX:DX is a signed distance: CX=FFFFh, DX=FFF6h is -10, which from the end of a 100-byte file
    // leads to 90.
    int32_t distance = int32_t(uint32_t(r.cx) << 16 | r.dx);
    off_t at;
    if (file->descriptor == MemoryFileHandle) {
        // Calculated in 64 bits, so that a position near 4 GB plus a distance cannot wrap round.
        int64_t from = r.al == 0 ? 0 : r.al == 1 ? int64_t(file->position) : int64_t(Pc.memoryFile.bytes.size());
        at = off_t(from + distance);
        // A target below 0 or beyond 32 bits becomes -1 for the common error test below, and the
        // old position is kept.
        if (at >= 0 && at <= off_t(UINT32_MAX)) file->position = uint32_t(at);
        else at = -1;
    } else {
        at = lseek(file->descriptor, distance, r.al == 0 ? SEEK_SET : r.al == 1 ? SEEK_CUR : SEEK_END);
    }
    if (at < 0) return FailDos(r, SeekError);
    // The new position goes back in DX:AX, the low word in AX.
    r.ax = uint16_t(at);
    r.dx = uint16_t(uint32_t(at) >> 16);
    SetCarry(r, false);
}

void Delete(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    if (AttributesOf(p.hostPath) & (ReadOnly | Directory)) return FailDos(r, AccessDenied);
    if (unlink(p.hostPath.c_str()) != 0) return FailDos(r, AccessDenied);
    // Forgets the attributes too, or a file that later appears at the same host path would inherit
    // them.
    Pc.attributes.erase(p.hostPath);
    SetCarry(r, false);
}

// AL=0 reads and AL=1 sets. Setting changes only the record in Pc.attributes; the host file's
// permissions stay as they are. A folder's attributes can be read but not set.
void Attributes(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    if (r.al == 0) {
        // The attributes are answered in CX and repeated in AX.
        r.cx = AttributesOf(p.hostPath);
        r.ax = r.cx;
    } else if (r.al == 1) {
        if ((r.cx & (Volume | Directory)) || IsFolder(p.hostPath)) return FailDos(r, AccessDenied);
        Pc.attributes[p.hostPath] = uint8_t(r.cx & (ReadOnly | Hidden | System | Archive));
    } else {
        return FailDos(r, InvalidFunction);
    }
    SetCarry(r, false);
}

void CurrentDirectory(Registers& r) {
    if ((r.dl != 0 && r.dl != 3) || Pc.config.driveC.empty()) return FailDos(r, InvalidDrive);
    std::string path = Pc.currentDirectory.substr(0, 63);
    // Runs one step past the last character to write the closing zero, so the root's empty path
    // still stores one byte.
    for (size_t i = 0; i <= path.size(); ++i)
        PokeByte(r.ds, uint16_t(r.si + i), i < path.size() ? uint8_t(path[i]) : 0);
    r.ax = 0x0100;
    SetCarry(r, false);
}

void ChangeDirectory(Registers& r) {
    std::string path = PathAt(r.ds, r.dx);
    // Tells the root forms "\" and "C:\" apart, whose separator belongs to the path and must not
    // be stripped.
    auto root = [&] { return path == "\\" || (path.size() == 3 && path[1] == ':'); };
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && !root()) path.pop_back();
    // Resolve checks only that the folder part exists, so "." is added to move the target into it:
    // "\GAMES" becomes "\GAMES\." and dosFolder comes back as "GAMES".
    Resolved p = Resolve(root() ? path + "." : path + "\\.");
    if (p.error || p.drive != 'C') return FailDos(r, PathNotFound);  // only C: keeps a current directory
    Pc.currentDirectory = p.dosFolder;
    SetCarry(r, false);
}

// The DTA's reserved bytes keep the drive and the number of the search that find next continues.
void WriteFound(FarPointer dta, const DirectoryEntry& e, uint16_t search) {
    struct stat s {};
    stat(e.hostPath.c_str(), &s);
    struct tm t {};
    gmtime_r(&s.st_mtime, &t);
    uint16_t time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    // Year since 1980, month from 1 and day: 15 June 1995 becomes 15 << 9 | 6 << 5 | 15 = 1ECFh.
    // The clamp keeps years before 1980 from going negative.
    uint16_t date = uint16_t(std::max(0, t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    uint32_t size = S_ISDIR(s.st_mode) ? 0 : uint32_t(s.st_size);
    PokeByte(dta.Segment, dta.Offset, 3);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 13), search);
    PokeByte(dta.Segment, uint16_t(dta.Offset + 21), AttributesOf(e.hostPath));
    PokeWord(dta.Segment, uint16_t(dta.Offset + 22), time);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 24), date);
    PokeWord(dta.Segment, uint16_t(dta.Offset + 26), uint16_t(size));
    PokeWord(dta.Segment, uint16_t(dta.Offset + 28), uint16_t(size >> 16));
    // Thirteen bytes hold the longest name, 8 + 1 + 3 characters, and its zero; shorter names are
    // padded with zeros so nothing remains of the previous one.
    for (uint16_t i = 0; i < 13; ++i) {
        PokeByte(dta.Segment, uint16_t(dta.Offset + 30 + i), i < e.dosName.size() ? uint8_t(e.dosName[i]) : 0);
    }
}

void Next(Registers& r, uint16_t search) {
    Search& s = Pc.searches[search];
    if (s.next >= s.names.size()) return FailDos(r, NoMoreFiles);
    WriteFound(Pc.dta, DirectoryEntry{s.names[s.next], s.hostPaths[s.next]}, search);
    // Moves on only after a hit, so once the names run out each further call gives the same "no
    // more files".
    ++s.next;
    r.ax = 0;
    SetCarry(r, false);
}

// Lists the folder, filters by attributes and pattern, stores the matches as a new search and
// returns the first through Next. Having no match at all is file not found; running out later is
// no more files.
void FindFirst(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    std::string pattern = DirectoryForm(p.last, true);
    if (pattern.empty()) return FailDos(r, FileNotFound);
    Search search{{}, {}, 0};
    uint8_t allowed = uint8_t(r.cx & (Hidden | System | Directory));
    std::vector<DirectoryEntry> entries = ListFolder(p.folder);
    if (!p.dosFolder.empty() && (allowed & Directory)) {
        entries.insert(entries.begin(), {{".", p.folder}, {"..", p.folder + "/.."}});
    }
    for (const DirectoryEntry& e : entries) {
        // Read-only and archive bits never exclude a file; only hidden, system and directory
        // entries need the matching bit in CX.
        if ((AttributesOf(e.hostPath) & (Hidden | System | Directory) & ~allowed) != 0) continue;
        if (!Matches(DirectoryForm(e.dosName, false), pattern)) continue;
        search.names.push_back(e.dosName);
        search.hostPaths.push_back(e.hostPath);
    }
    if (search.names.empty()) return FailDos(r, FileNotFound);
    Pc.searches.push_back(search);
    // The index into Pc.searches is the search number that WriteFound stores in the transfer area.
    Next(r, uint16_t(Pc.searches.size() - 1));
}

void FindNext(Registers& r) {
    uint16_t search = PeekWord(Pc.dta.Segment, uint16_t(Pc.dta.Offset + 13));
    // Rejects a transfer area without the mark that WriteFound leaves, or with a search number
    // that was never given out.
    if (PeekByte(Pc.dta.Segment, Pc.dta.Offset) != 3 || search >= Pc.searches.size()) return FailDos(r, NoMoreFiles);
    Next(r, search);
}
}  // namespace

// Dispatches on AH. True means the call was handled, even if it ended in a DOS error; false leaves
// the registers for other services.
bool DosFileService(Registers& r) {
    switch (r.ah) {
    case 0x3B: ChangeDirectory(r); return true;
    case 0x3C: Create(r); return true;
    case 0x3D: Open(r); return true;
    case 0x3E: Close(r); return true;
    case 0x3F: Read(r); return true;
    case 0x40: Write(r); return true;
    case 0x41: Delete(r); return true;
    case 0x42: Seek(r); return true;
    case 0x43: Attributes(r); return true;
    case 0x47: CurrentDirectory(r); return true;
    case 0x4E: FindFirst(r); return true;
    case 0x4F: FindNext(r); return true;
    default: return false;
    }
}

// Empty when the file does not exist and also when the path itself is wrong.
std::string HostPath(const std::string& dosPath) { return Resolve(dosPath).hostPath; }

// Replaces the one memory file; an empty path removes it. Handles already open on it share these
// bytes and see the new contents at their old position. Only Open looks for this path: deleting,
// attributes and searches work on host files alone.
void SetMemoryFile(const std::string& dosPath, const uint8_t* bytes, size_t size) {
    Pc.memoryFile.dosPath = UpperCase(dosPath);
    Pc.memoryFile.bytes.assign(bytes, bytes + (dosPath.empty() ? 0 : size));
}

uint8_t FileAttributes(const std::string& dosPath) {
    std::string hostPath = HostPath(dosPath);
    // 0 stands for a missing file, but also for an existing one whose attributes have all been
    // cleared.
    return hostPath.empty() ? 0 : AttributesOf(hostPath);
}

}  // namespace SimulatedPc
