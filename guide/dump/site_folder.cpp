// The site's folder: made with mkdtemp beside the destination (inside it when it is a mount point), files created
// exclusively without following links, synced with syncfs, exchanged with the old folder by renameat2 (or moved
// into the mount point file by file), the old one removed without following links.
#include "guide/dump/site_folder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The file every site holds, so that a later run knows the folder as one it may replace.
const char MarkerName[] = ".ngdump-site";
const char MarkerText[] =
    "A web site written by ngdump --html; ngdump replaces this folder when it writes the site anew.\n";

// The name of the folders a site is made in; one left inside a destination by a run that was stopped belongs to no
// one else.
const char FreshPrefix[] = ".ngdump-";

std::string Reason() { return std::strerror(errno); }

// The kind of file a site of an ngdump of before the marker holds: 1 index.html, 2 style.css, 4 a page entryN.html
// (regular files all); 0 another file.
int UnmarkedSiteFile(const std::string& folder, const char* name) {
    struct stat s;
    if (lstat((folder + "/" + name).c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    if (std::strcmp(name, "index.html") == 0) return 1;
    if (std::strcmp(name, "style.css") == 0) return 2;
    size_t length = std::strlen(name);
    if (length <= 10 || std::strncmp(name, "entry", 5) != 0 || std::strcmp(name + length - 5, ".html") != 0) return 0;
    for (size_t i = 5; i < length - 5; ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    return 4;
}

// What the folder holds: nothing but `.` and `..`, a site ngdump wrote (its marker, or index.html, style.css and
// entry pages only, as sites were before the marker), or something else; -1 when it cannot be read.
enum Holding { Empty, Site, Other };
int FolderHolds(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return -1;
    bool any = false, marked = false, unmarked = true;
    int files = 0;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat s;
        if (std::strncmp(entry->d_name, FreshPrefix, std::strlen(FreshPrefix)) == 0 &&
            lstat((path + "/" + entry->d_name).c_str(), &s) == 0 && S_ISDIR(s.st_mode))
            continue;
        any = true;
        int kind = UnmarkedSiteFile(path, entry->d_name);
        if (std::strcmp(entry->d_name, MarkerName) == 0)
            marked = lstat((path + "/" + MarkerName).c_str(), &s) == 0 && S_ISREG(s.st_mode);
        else if (kind == 0) unmarked = false;
        files |= kind;
    }
    closedir(dir);
    return !any ? Empty : marked || (unmarked && files == 7) ? Site : Other;
}

// Removes the folder `name` in `parent` with everything in it; links are removed, never followed.
void RemoveTree(int parent, const char* name) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlinkat(parent, name, 0);
        return;
    }
    if (DIR* dir = fdopendir(fd)) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            if (unlinkat(fd, entry->d_name, 0) != 0) RemoveTree(fd, entry->d_name);
        }
        closedir(dir);
    } else {
        close(fd);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

void RemovePath(const std::string& path) { RemoveTree(AT_FDCWD, path.c_str()); }

std::string Parent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `path` is the root of a mount (bind mounts included), which rename cannot move or replace.
bool IsMountPoint(const std::string& path) {
    struct statx x;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &x) == 0 &&
        (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat s, up;
    return stat(path.c_str(), &s) == 0 && stat((path + "/..").c_str(), &up) == 0 &&
           (s.st_dev != up.st_dev || s.st_ino == up.st_ino);
}

}  // namespace

bool LiesInside(const std::string& path, const std::string& folder) {
    char realPath[PATH_MAX], realFolder[PATH_MAX];
    if (realpath(path.c_str(), realPath) == nullptr || realpath(folder.c_str(), realFolder) == nullptr) return false;
    std::string inside = realFolder;
    if (inside.back() != '/') inside += '/';
    return std::strncmp(realPath, inside.c_str(), inside.size()) == 0;
}

SiteFolder::~SiteFolder() {
    if (folder_ >= 0) close(folder_);
    if (!committed_ && !fresh_.empty()) RemovePath(fresh_);
}

bool SiteFolder::Open(const std::string& destination, bool replace, std::string& error) {
    destination_ = destination;
    while (destination_.size() > 1 && destination_.back() == '/') destination_.pop_back();
    struct stat s;
    if (lstat(destination_.c_str(), &s) == 0) {
        if (!S_ISDIR(s.st_mode)) {
            error = destination_ +
                    (S_ISLNK(s.st_mode) ? " is a symbolic link: give the folder it leads to" : " is not a folder");
            return false;
        }
        int holds = FolderHolds(destination_);
        if (holds < 0) {
            error = "cannot read the folder " + destination_ + ": " + Reason();
            return false;
        }
        if (holds == Other && !replace) {
            error = destination_ + " holds files of its own and no site of ngdump (--force replaces it)";
            return false;
        }
    } else if (errno != ENOENT) {
        error = "cannot make the folder " + destination_ + ": " + Reason();
        return false;
    }
    // "." and ".." are named by their own names, so that the new folder goes beside them and takes their place.
    std::string base = Base(destination_);
    char real[PATH_MAX];
    if ((base == "." || base == "..") && realpath(destination_.c_str(), real) != nullptr) destination_ = real;
    if (destination_ == "/") {
        error = "/ cannot be replaced by a site";
        return false;
    }
    inPlace_ = lstat(destination_.c_str(), &s) == 0 && IsMountPoint(destination_);
    std::string pattern = inPlace_ ? destination_ + "/" + FreshPrefix + "XXXXXX"
                                   : Parent(destination_) + "/." + Base(destination_) + FreshPrefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        // The new site is made beside the old one, so the folder that holds it must be writable, not only OUTDIR.
        error = inPlace_ ? "cannot write into the folder " + destination_ + ": " + Reason()
                         : "cannot make the folder " + destination_ + " (the new site is made beside it, in " +
                               Parent(destination_) + "): " + Reason();
        return false;
    }
    fresh_ = pattern;
    folder_ = open(fresh_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) {
        error = "cannot make the folder " + destination_ + ": " + Reason();
        return false;
    }
    return true;
}

bool SiteFolder::Write(const std::string& name, const std::string& content, std::string& error) {
    int fd = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < content.size();) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += size_t(n);
        else if (n == 0) errno = ENOSPC;
    }
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written) error = "cannot write " + destination_ + "/" + name + ": " + Reason();
    names_.push_back(name);
    return written;
}

bool SiteFolder::Commit(std::string& error) {
    if (!Write(MarkerName, MarkerText, error)) return false;
    mode_t mask = umask(0);
    umask(mask);
    if (syncfs(folder_) != 0 || (!inPlace_ && fchmod(folder_, 0777 & ~mask) != 0)) {
        error = "cannot write " + destination_ + ": " + Reason();
        return false;
    }
    if (!PutInPlace()) {
        error = "cannot put the site in place at " + destination_ + ": " + Reason();
        return false;
    }
    committed_ = true;
    return true;
}

bool SiteFolder::PutInPlace() {
    if (inPlace_) return MoveFilesIn();
    const char* fresh = fresh_.c_str();
    const char* destination = destination_.c_str();
    if (renameat2(AT_FDCWD, fresh, AT_FDCWD, destination, RENAME_NOREPLACE) == 0) return true;
    // The destination is there: exchanged with the new folder in one step, the old site then lies at fresh_.
    if (errno == EEXIST && renameat2(AT_FDCWD, fresh, AT_FDCWD, destination, RENAME_EXCHANGE) == 0) {
        RemovePath(fresh_);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot exchange: the old folder is moved aside first, and back when the new one fails.
    std::string aside = fresh_ + ".old";
    bool moved = rename(destination, aside.c_str()) == 0;
    if (!moved && errno != ENOENT) return false;
    if (rename(fresh, destination) != 0) {
        int reason = errno;
        if (moved) rename(aside.c_str(), destination);
        errno = reason;
        return false;
    }
    if (moved) RemovePath(aside);
    return true;
}

// Each file replaces its old one whole, the marker first, so that a run stopped half-way leaves a folder that is
// known as a site; then what the old site held besides the new files goes, and the emptied new folder.
bool SiteFolder::MoveFilesIn() {
    int destination = open(destination_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (destination < 0) return false;
    std::vector<std::string> order(1, MarkerName);
    for (const std::string& name : names_)
        if (name != MarkerName) order.push_back(name);
    bool moved = true;
    for (const std::string& name : order) {
        const char* file = name.c_str();
        if (renameat(folder_, file, destination, file) == 0) continue;
        if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) {
            moved = false;
            break;
        }
        RemoveTree(destination, file);  // a folder of that name
        if (renameat(folder_, file, destination, file) != 0) {
            moved = false;
            break;
        }
    }
    int reason = errno;
    if (moved) {
        std::string fresh = Base(fresh_);
        std::vector<std::string> stale;
        if (DIR* dir = opendir(destination_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name != fresh &&
                    std::find(order.begin(), order.end(), name) == order.end())
                    stale.push_back(name);
            }
            closedir(dir);
        }
        for (const std::string& name : stale) RemoveTree(destination, name.c_str());
        RemoveTree(destination, fresh.c_str());
    }
    close(destination);
    errno = reason;
    return moved;
}
