// DOS paths on the simulated PC: drives C: and D: mapped onto host folders, each path resolved to its host file.
#include "platform/host/dos_paths.h"
#include <ctype.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include "platform/host/dos_codes.h"
#include "platform/host/dos_names.h"
#include "platform/host/pc_state.h"

namespace SimulatedPc {

// Finds the host file for a DOS path by walking from the drive's root one folder at a time,
// comparing 11-character directory forms so that case does not matter. Resolve sets an error when
// the drive or a folder on the way is not found; when only the last name is missing, it leaves
// hostPath empty and still gives the folder, which is what creating a file needs. Folders are read
// afresh on each lookup, so host changes show at once, and one that cannot be opened lists as
// empty. Attributes combine the values stored in Pc.attributes with the host's own permissions.
std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return entries;
    while (dirent* e = readdir(dir)) {
        std::string hostName = e->d_name;
        if (hostName == "." || hostName == "..") continue;
        std::string name = Pc.config.dosNameOf ? Pc.config.dosNameOf(hostName) : hostName;
        // The name tested is the one after the optional dosNameOf mapping; an entry that still has
        // no 8.3 form is left out, so Resolve cannot find it either.
        if (DirectoryForm(name, false).empty()) continue;
        entries.push_back({ShortName(name), folder + "/" + hostName});
    }
    closedir(dir);
    // readdir promises no order, so sorting by DOS name makes the listing independent of the host
    // file system.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.dosName < b.dosName; });
    return entries;
}

bool IsFolder(const std::string& hostPath) {
    struct stat s;
    return stat(hostPath.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

namespace {
// Empty parts are kept: "GAME\" splits into "GAME" and "", so a path ending in a separator has an
// empty last name.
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

}  // namespace

Resolved Resolve(const std::string& dosPath) {
    Resolved result;
    std::string path = dosPath;
    if (path.size() >= 2 && path[1] == ':') {
        result.drive = char(toupper(uint8_t(path[0])));
        // D: counts as a drive only when a folder is configured for it.
        if (result.drive != 'C' && (result.drive != 'D' || Pc.config.driveD.empty())) {
            result.error = PathNotFound;
            return result;
        }
        path = path.substr(2);
    }
    const std::string& root = result.drive == 'D' ? Pc.config.driveD : Pc.config.driveC;
    // Also guards the path[0] read below: "C:" alone leaves an empty path and ends here with
    // FileNotFound.
    if (root.empty() || path.empty()) {
        result.error = root.empty() ? PathNotFound : FileNotFound;
        return result;
    }
    std::vector<std::string> parts;
    bool absolute = path[0] == '\\' || path[0] == '/';
    if (absolute) path.erase(0, 1);
    // The current directory applies to C: only; a relative path on D: starts at that drive's root.
    if (!absolute && result.drive == 'C' && !Pc.currentDirectory.empty()) parts = SplitComponents(Pc.currentDirectory);
    std::vector<std::string> given = SplitComponents(path);
    // The last name is held apart from the folders because it may not exist yet; Create takes it
    // from here.
    result.last = given.back();
    given.pop_back();
    for (const std::string& part : given) {
        if (part == ".") continue;
        // Steps up are worked out on the text, before any host folder is read: from GAME\SAVE,
        // "..\DATA\X.DAT" leaves GAME and DATA to walk. A step above the root is an error.
        if (part == "..") {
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
    for (const std::string& part : parts) {
        std::string form = DirectoryForm(part, false);
        std::string found;
        if (!form.empty()) {
            for (const FolderEntry& e : ListFolder(result.folder)) {
                // A plain file with the same name is passed over, since the walk can only continue
                // into a folder.
                if (DirectoryForm(e.dosName, false) == form && IsFolder(e.hostPath)) found = e.hostPath;
            }
        }
        if (found.empty()) {
            result.error = PathNotFound;
            return result;
        }
        result.folder = found;
        // Builds the upper-case DOS path of the folder without drive or leading separator, such as
        // "GAME\DATA".
        result.dosFolder += (result.dosFolder.empty() ? "" : "\\") + ShortName(part);
    }
    std::string form = DirectoryForm(result.last, false);
    if (!form.empty()) {
        // No match is not an error here; the empty hostPath lets each caller choose between
        // failing and creating.
        for (const FolderEntry& e : ListFolder(result.folder)) {
            if (DirectoryForm(e.dosName, false) == form) result.hostPath = e.hostPath;
        }
    }
    return result;
}

// A host file that this process may not write (its permissions, a read-only mount), or that nobody may write (no
// write bit, which even root is held to here), is read-only to DOS, as a file on a CD-ROM or a protected disk.
bool HostReadOnly(const std::string& hostPath) {
    struct stat s;
    // The access test also fails for a path that does not exist, so callers must know the file is
    // there before they trust the answer.
    return access(hostPath.c_str(), W_OK) != 0 || (stat(hostPath.c_str(), &s) == 0 && (s.st_mode & 0222) == 0);
}

uint8_t AttributesOf(const std::string& hostPath) {
    if (IsFolder(hostPath)) return Directory;
    auto known = Pc.attributes.find(hostPath);
    uint8_t attributes = known != Pc.attributes.end() ? known->second : uint8_t(Archive);
    // The host's protection is added on each call and not stored, so a permission changed on the
    // host shows at the next query.
    return HostReadOnly(hostPath) ? uint8_t(attributes | ReadOnly) : attributes;
}

std::string PathAt(uint16_t segment, uint16_t offset) { return ReadAsciiz(segment, offset, 128); }

// An empty result covers both a bad path and a missing file; call Resolve to tell them apart.
std::string HostPath(const std::string& dosPath) { return Resolve(dosPath).hostPath; }

// Zero does not prove that the file is missing, because a file whose attributes were all cleared
// gives zero too.
uint8_t FileAttributes(const std::string& dosPath) {
    std::string hostPath = HostPath(dosPath);
    return hostPath.empty() ? 0 : AttributesOf(hostPath);
}

}  // namespace SimulatedPc
