// The simulated DOS file handle services: create, open, close, read, write, seek, delete and attributes, on host files
// of the mapped drives or on the memory file.
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include "platform/host/dos_codes.h"
#include "platform/host/dos_names.h"
#include "platform/host/dos_paths.h"
#include "platform/host/memory_file.h"
#include "platform/host/pc_state.h"

namespace SimulatedPc {

namespace {
// Serves DOS file calls by dispatching on AH to one handler each; a handler takes its arguments
// from the registers and answers in them, with carry clear on success or an error code through
// FailDos. The handlers share Pc.handles, where the index is the DOS handle and the descriptor is
// a host descriptor or one of the markers FreeHandle, DeviceHandle and MemoryFileHandle. Create
// and Open fill an entry, Read, Write and Seek look it up through HandleFile, and Close resets it.
// Services that take a path resolve it to a host file first, and DOS attributes are kept apart in
// Pc.attributes under the host path.
OpenHostFile* HandleFile(uint16_t handle) {
    if (handle >= Pc.handles.size() || Pc.handles[handle].descriptor == FreeHandle) return nullptr;
    return &Pc.handles[handle];
}

// The lowest free handle, or -1 when every handle is open.
int FreeHandleNumber() {
    auto free = std::find_if(Pc.handles.begin(), Pc.handles.end(),
                             [](const OpenHostFile& f) { return f.descriptor == FreeHandle; });
    return free == Pc.handles.end() ? -1 : int(free - Pc.handles.begin());
}

// Expects a handle that FreeHandleNumber has just returned, because the entry is overwritten
// without a check.
void GiveHandle(Registers& r, int handle, const OpenHostFile& file) {
    Pc.handles[handle] = file;
    r.ax = uint16_t(handle);
    SetCarry(r, false);
}

void OpenDescriptor(Registers& r, const std::string& hostPath, int flags, uint8_t access) {
    int handle = FreeHandleNumber();
    // The table is checked before the host open, so a full table neither creates nor truncates a
    // file, nor leaves a descriptor that no entry owns.
    if (handle < 0) return FailDos(r, TooManyFiles);
    int descriptor = open(hostPath.c_str(), flags, 0644);
    if (descriptor < 0) return FailDos(r, AccessDenied);
    GiveHandle(r, handle, OpenHostFile{descriptor, access, hostPath, 0});
}

void OpenMemoryFile(Registers& r, uint8_t access) {
    int handle = FreeHandleNumber();
    if (handle < 0) return FailDos(r, TooManyFiles);
    GiveHandle(r, handle, OpenHostFile{MemoryFileHandle, access, "", 0});
}

void Create(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    // Wildcards are off, so "*" and "?" are refused here, as is a base over 8 characters:
    // "LONGNAME1.TXT" has 9 and gives an empty form.
    if (DirectoryForm(p.last, false).empty()) return FailDos(r, PathNotFound);
    if (r.cx & (Volume | Directory)) return FailDos(r, AccessDenied);
    // An existing file keeps its host spelling; a new one is created under its upper-case short
    // name in the resolved folder.
    std::string hostPath = p.hostPath.empty() ? p.folder + "/" + ShortName(p.last) : p.hostPath;
    // Only an existing file is tested, since AttributesOf reports a missing path as read-only and
    // would block every new file.
    if (!p.hostPath.empty() && (AttributesOf(hostPath) & (ReadOnly | Directory))) return FailDos(r, AccessDenied);
    OpenDescriptor(r, hostPath, O_RDWR | O_CREAT | O_TRUNC, 2);
    // Carry tells whether OpenDescriptor succeeded, so a failed create leaves the stored
    // attributes alone.
    if (!(r.flags & CarryFlag)) Pc.attributes[hostPath] = uint8_t((r.cx & (ReadOnly | Hidden | System)) | Archive);
}

void Open(Registers& r) {
    // The low three bits hold the mode: 0 reads, 1 writes, 2 does both. AL = 0x42 gives 2, while
    // 0x43 gives 3 and is refused.
    uint8_t access = r.al & 7;
    if (access > 2) return FailDos(r, InvalidAccess);
    std::string path = PathAt(r.ds, r.dx);
    // Tested before Resolve, so the memory file needs no mapped drive or host file behind it.
    if (IsMemoryFile(path)) return OpenMemoryFile(r, access);
    Resolved p = Resolve(path);
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    uint8_t attributes = AttributesOf(p.hostPath);
    if ((attributes & Directory) || (access != 0 && (attributes & ReadOnly))) return FailDos(r, AccessDenied);
    OpenDescriptor(r, p.hostPath, access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR, access);
}

// Handles 0 to 4 go back to DeviceHandle rather than FreeHandle, so they stay valid after a close
// and are not given out for the next file; from 5 up the entry becomes free again.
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
    if (file->descriptor == DeviceHandle) {
        // A device read succeeds with zero bytes, which the program sees as end of file.
        r.ax = 0;
        SetCarry(r, false);
        return;
    }
    if (file->access == 1) return FailDos(r, AccessDenied);
    if (file->descriptor == MemoryFileHandle) return ReadMemoryFile(r, *file);
    std::vector<uint8_t> data(r.cx);
    ssize_t got = read(file->descriptor, data.data(), data.size());
    if (got < 0) return FailDos(r, AccessDenied);
    // The count cannot exceed CX, so it fits 16 bits; near the end of the file it is smaller, and
    // only the bytes actually read are copied.
    CopyIntoImage(r.ds, r.dx, data.data(), uint16_t(got));
    r.ax = uint16_t(got);
    SetCarry(r, false);
}

void Write(Registers& r) {
    OpenHostFile* file = HandleFile(r.bx);
    if (!file) return FailDos(r, InvalidHandle);
    std::vector<uint8_t> data(r.cx);
    CopyOutOfImage(data.data(), r.ds, r.dx, r.cx);
    if (file->descriptor == DeviceHandle) {
        // Output on handles 1 and 2 is collected; the other device handles drop the data but still
        // report all of CX as written.
        if (r.bx == 1 || r.bx == 2) Pc.standardOutput.append(data.begin(), data.end());
        r.ax = r.cx;
        SetCarry(r, false);
        return;
    }
    if (file->access == 0) return FailDos(r, AccessDenied);
    if (file->descriptor == MemoryFileHandle) return WriteMemoryFile(r, *file, data);
    // A write of zero bytes sets the file's length to the current position: after a seek to 100 in
    // a 300-byte file, 100 bytes remain. A position past the end extends the file instead.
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
    if (file->descriptor == DeviceHandle) {
        r.ax = 0;
        r.dx = 0;
        SetCarry(r, false);
        return;
    }
    // CX:DX is one signed 32-bit distance, so CX = 0xFFFF with DX = 0xFFF0 moves back 16 bytes.
    int32_t distance = int32_t(uint32_t(r.cx) << 16 | r.dx);
    int whence = r.al == 0 ? SEEK_SET : r.al == 1 ? SEEK_CUR : SEEK_END;
    int64_t at = file->descriptor == MemoryFileHandle ? SeekMemoryFile(*file, r.al, distance)
                                                      : int64_t(lseek(file->descriptor, distance, whence));
    if (at < 0) return FailDos(r, SeekError);
    r.ax = uint16_t(at);
    // The new position is returned in DX:AX; 0x12345 gives DX = 1 and AX = 0x2345.
    r.dx = uint16_t(uint32_t(at) >> 16);
    SetCarry(r, false);
}

void Delete(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    if (AttributesOf(p.hostPath) & (ReadOnly | Directory)) return FailDos(r, AccessDenied);
    if (unlink(p.hostPath.c_str()) != 0) return FailDos(r, AccessDenied);
    // Forgotten only once the file is gone, so a file that later appears at this path starts from
    // the default attributes.
    Pc.attributes.erase(p.hostPath);
    SetCarry(r, false);
}

void Attributes(Registers& r) {
    Resolved p = Resolve(PathAt(r.ds, r.dx));
    if (p.error) return FailDos(r, p.error);
    if (p.hostPath.empty()) return FailDos(r, FileNotFound);
    if (r.al == 0) {
        r.cx = AttributesOf(p.hostPath);
        r.ax = r.cx;
    } else if (r.al == 1) {
        if ((r.cx & (Volume | Directory)) || IsFolder(p.hostPath)) return FailDos(r, AccessDenied);
        // The change is stored here only and host permissions stay as they are, so clearing
        // ReadOnly has no effect on a file the host itself protects.
        Pc.attributes[p.hostPath] = uint8_t(r.cx & (ReadOnly | Hidden | System | Archive));
    } else {
        return FailDos(r, InvalidFunction);
    }
    SetCarry(r, false);
}

}  // namespace

// False means that AH is not handled here and the registers are untouched; a service that ran and
// failed still returns true, with its error in the registers.
bool DosHandleService(Registers& r) {
    switch (r.ah) {
    case 0x3C: Create(r); return true;
    case 0x3D: Open(r); return true;
    case 0x3E: Close(r); return true;
    case 0x3F: Read(r); return true;
    case 0x40: Write(r); return true;
    case 0x41: Delete(r); return true;
    case 0x42: Seek(r); return true;
    case 0x43: Attributes(r); return true;
    default: return false;
    }
}

}  // namespace SimulatedPc
