// The memory file of the simulated PC: a file held in memory (SetMemoryFile) that handles open, read, write and seek
// without host file calls, so that a fuzzing input reaches the reader as a file.
#include "platform/host/memory_file.h"
#include <algorithm>
#include "platform/host/dos_names.h"

namespace SimulatedPc {

bool IsMemoryFile(const std::string& dosPath) {
    return !Pc.memoryFile.dosPath.empty() && UpperCase(dosPath) == Pc.memoryFile.dosPath;
}

void ReadMemoryFile(Registers& r, OpenHostFile& file) {
    const std::vector<uint8_t>& bytes = Pc.memoryFile.bytes;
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
        bytes.resize(file.position);
    } else {
        if (bytes.size() < file.position + data.size()) bytes.resize(file.position + data.size());
        std::copy(data.begin(), data.end(), bytes.begin() + file.position);
        file.position += uint32_t(data.size());
    }
    r.ax = uint16_t(data.size());
    SetCarry(r, false);
}

// The new position of a handle on the memory file after a seek from `origin` (0 start, 1 position, 2 end), -1 when it
// would leave the 32-bit range; the handle keeps its position then.
int64_t SeekMemoryFile(OpenHostFile& file, uint8_t origin, int32_t distance) {
    int64_t from = origin == 0 ? 0 : origin == 1 ? int64_t(file.position) : int64_t(Pc.memoryFile.bytes.size());
    int64_t at = from + distance;
    if (at < 0 || at > int64_t(UINT32_MAX)) return -1;
    file.position = uint32_t(at);
    return at;
}

void SetMemoryFile(const std::string& dosPath, const uint8_t* bytes, size_t size) {
    Pc.memoryFile.dosPath = UpperCase(dosPath);
    Pc.memoryFile.bytes.assign(bytes, bytes + (dosPath.empty() ? 0 : size));
}

}  // namespace SimulatedPc
