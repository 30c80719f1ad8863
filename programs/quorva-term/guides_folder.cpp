// The guides folder and the DOS drives and names under which the simulated PC reaches guides.
#include "programs/quorva-term/guides_folder.h"
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

// Translates between host paths and the drives and 8.3 names of the simulated PC. GuidesFolder
// returns a path with its links resolved, and PlaceGuide compares that text with the guide's own
// resolved folder to choose C: or D:, so it needs the folder in that form. NoteDriveD and
// SavedDriveD carry the folder of drive D: from one run to the next in a small file. DosName
// decides for both PlaceGuide and FirstGuide which host names can be used. An empty guides folder
// means that there is no drive C:.
bool IsFolder(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// Makes `path` and the folders above it, as mkdir -p does.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to pass over a leading slash. "/a/b" makes "/a", then finds no
    // further slash, takes the whole path and returns.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // EEXIST is accepted because another process may make the folder between the test and
        // mkdir.
        if (!IsFolder(part) && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// A path that cannot be resolved comes back as it was given.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// An unset variable and an empty one look alike to the callers, which then go on to their next
// choice.
std::string Variable(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Where the guides folder notes drive D: of the saved settings: the folder's host path, nothing else.
const char DriveDNote[] = "/drive-d";

}  // namespace

std::string GuidesFolder(std::string& error) {
    std::string folder = Variable("QUORVA_GUIDES");
    if (folder.empty()) {
        std::string data = Variable("XDG_DATA_HOME");
        if (data.empty()) {
            std::string home = Variable("HOME");
            if (home.empty()) {
                error = "no guides folder: neither QUORVA_GUIDES nor HOME is set";
                return "";
            }
            data = home + "/.local/share";
        }
        folder = data + "/quorva";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!MakeFolders(folder)) {
        error = folder + ": cannot make the guides folder: " + strerror(errno);
        return "";
    }
    return RealPath(folder);
}

// Lengths are counted after the conversion to code page 437, where an accented letter is one byte.
// "guide.ng" gives "GUIDE.NG"; "a.b.c" fails because its extension "b.c" holds a dot, and "." and
// ".." fail on their empty base.
std::string DosName(const std::string& hostName) {
    std::string name = Cp437UpperCase(Utf8ToCp437(hostName));
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos) return "";
    for (char c : name) {
        // Where char is signed, letters from 0x80 up are negative; without the cast they would
        // count as control characters.
        if (c == ' ' || c == '\\' || c == '*' || c == '?' || c == '/' || uint8_t(c) < 0x20 || c == 0x7F) return "";
    }
    return name;
}

bool PlaceGuide(const std::string& given, const std::string& guidesFolder, GuidePlace& place, std::string& error) {
    std::string path = given;
    // A file in the current folder wins over one of the same name in the guides folder.
    if (given.find('/') == std::string::npos && !IsFile(given) && !guidesFolder.empty() &&
        IsFile(guidesFolder + "/" + given))
        path = guidesFolder + "/" + given;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string dosName = DosName(name);
    if (dosName.empty()) {
        error = given + ": the guide needs a DOS file name such as GUIDE.NG";
        return false;
    }
    struct stat s;
    // The folder test comes before access(), which a readable folder would pass. The reason is
    // kept at once, before later calls can change errno.
    int why = stat(path.c_str(), &s) != 0       ? errno
              : S_ISDIR(s.st_mode)              ? EISDIR
              : access(path.c_str(), R_OK) != 0 ? errno
                                                : 0;
    if (why != 0) {
        error = given + ": " + strerror(why);
        if (why == ENOENT && given.find('/') == std::string::npos)
            error = given + ": not in the current folder (" + RealPath(".") + ")" +
                    (guidesFolder.empty() ? "" : " nor in the guides folder (" + guidesFolder + ")");
        return false;
    }
    // For a guide directly under the root, substr(0, 0) would be empty, so "/" is given instead.
    std::string folder = RealPath(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    // The host path keeps the spelling of the file while the DOS path has the converted name:
    // "/x/other.ng" outside the guides folder gives driveD "/x" and dosPath "D:\OTHER.NG".
    place.hostPath = folder + (folder == "/" ? "" : "/") + name;
    bool onC = !guidesFolder.empty() && folder == guidesFolder;
    place.driveD = onC ? "" : folder;
    place.dosPath = std::string(onC ? "C:\\" : "D:\\") + dosName;
    return true;
}

std::string SavedDriveD(const std::string& guidesFolder) {
    if (guidesFolder.empty()) return "";
    std::ifstream in(guidesFolder + DriveDNote, std::ios::binary);
    std::string folder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!folder.empty() && folder.back() == '\n') folder.pop_back();
    // The noted folder may have been moved or deleted since, so it counts only while it is an
    // absolute path to an existing folder.
    return !folder.empty() && folder[0] == '/' && IsFolder(folder) ? folder : "";
}

void NoteDriveD(const std::string& guidesFolder, const std::string& driveD) {
    if (guidesFolder.empty()) return;
    std::string note = guidesFolder + DriveDNote;
    if (driveD.empty()) {
        unlink(note.c_str());
        return;
    }
    // Written beside the note and renamed over it, so that a popup starting meanwhile reads the old folder or the
    // new one.
    std::string written = note + "." + std::to_string(getpid());
    // The process number in the name keeps two programs that save at once from writing into the
    // same file.
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << driveD << '\n';
    out.close();
    // Tested after close(), so a failed flush counts too. The old note then stays and the partial
    // file is removed.
    if (!out || rename(written.c_str(), note.c_str()) != 0) unlink(written.c_str());
}

std::string FirstGuide(const std::string& folder) {
    std::vector<std::string> guides;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = DosName(e->d_name);
            // Compares the DOS form, so "a.ng" is found as well; the file test needs the host's
            // own spelling. The size test keeps the subtraction from wrapping around on short or
            // empty names.
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".NG") == 0 && IsFile(folder + "/" + e->d_name))
                guides.push_back(name);
        }
        closedir(dir);
    }
    // readdir gives names in no fixed order; sorting makes the choice the same at each start.
    std::sort(guides.begin(), guides.end());
    return guides.empty() ? "" : guides.front();
}

std::string InstalledManual(const std::string& program) {
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    std::string manual = program.substr(0, slash + 1) + "../share/quorva/QUORVA.NG";
    return IsFile(manual) ? manual : "";
}
