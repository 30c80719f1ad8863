// The folder a site is written into: a new one beside the destination, put in its place only once every file is
// written and on disk, so that a failed run leaves the previous site, or nothing. Files are only ever made anew in
// that folder, so nothing a destination holds (a symbolic link, say) is followed or overwritten. A destination that
// is a mount point cannot be replaced: the new folder is made inside it and its files are moved in one by one.
#pragma once
#include <string>
#include <vector>

// Whether the existing file `path` lies inside the folder `folder` (at any depth, links resolved): replacing that
// folder would delete it.
bool LiesInside(const std::string& path, const std::string& folder);

class SiteFolder {
public:
    SiteFolder() = default;
    ~SiteFolder();
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // Accepts `destination` when it is missing, an empty folder or a site written before (it holds the marker
    // file); another folder with something in it only with `replace`. Makes the new folder.
    bool Open(const std::string& destination, bool replace, std::string& error);
    bool Write(const std::string& name, const std::string& content, std::string& error);
    // Writes the marker, flushes the files to the disk and swaps the new folder in; the old one is removed.
    bool Commit(std::string& error);

private:
    bool PutInPlace();
    bool MoveFilesIn();

    std::string destination_, fresh_;
    int folder_ = -1;
    bool committed_ = false;
    bool inPlace_ = false;            // the destination is a mount point
    std::vector<std::string> names_;  // the files written
};
