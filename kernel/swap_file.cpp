// The swap file as a swap medium: the room for it. Its resident routines, and its creation with the first image
// when the program goes resident, are in kernel/swap_file.S.
#include "kernel/resident_params.h"
#include "kernel/swap_media.h"
#include "runtime/files.h"

// The run time's figure is capped at 2^31 - 1 bytes: on a drive with more free space the plain 32-bit product
// turns negative and the swap file would be refused for lack of room.
int32_t DriveFreeSpace(uint8_t drive) { return DiskFree(drive); }

namespace {

// A swap file that cannot be created (a folder that does not exist, a read-only file left behind) would stop the
// machine once the vectors are hooked: find that out now, while the program can still end with a message.
bool SwapFileCreatable(const TextOf<SwapFileNameLength>& name) {
    char path[SwapFileNameLength + 1];
    TextToAsciiz(name, path);
    DosFile file;
    CreateFile(file, path, 0);
    if (IoResult() != 0) return false;
    CloseFile(file);
    EraseFile(path);  // going resident creates it anew, hidden and system
    IoResult();
    return true;
}

}  // namespace

// More free space than two images on the drive of the (expanded) swap file name, and a file that can be created.
bool AllocateFile() {
    int32_t needed = 2 * ResidentParams.SwapLength;
    // Drive 0 would ask DOS about the current drive: a name like "@:" has no drive and no room at all.
    uint8_t drive = uint8_t(ResidentParams.SwapFileName.chars[0] - 0x40);
    int32_t free = drive >= 1 && drive <= 26 ? DriveFreeSpace(drive) : -1;
    return free > needed && SwapFileCreatable(ResidentParams.SwapFileName);
}
