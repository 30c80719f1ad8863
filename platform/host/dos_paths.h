// DOS paths on the simulated PC: drives C: and D: mapped onto host folders, each path resolved to its host file.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

namespace SimulatedPc {

struct FolderEntry {
    std::string dosName;
    std::string hostPath;
};

// The entries of a host folder that DOS can see, sorted by name so that searches are repeatable.
std::vector<FolderEntry> ListFolder(const std::string& folder);
bool IsFolder(const std::string& hostPath);

struct Resolved {
    uint16_t error = 0;     // 0 when the folder part exists
    char drive = 'C';       // C: (the current drive) or D:
    std::string folder;     // host folder holding the last component
    std::string dosFolder;  // its DOS path without drive and leading backslash
    std::string last;       // last component as given
    std::string hostPath;   // host path of the last component ("" when it does not exist)
};

// Where a DOS path leads: names match case-insensitively, host names that are not 8.3 names are invisible.
Resolved Resolve(const std::string& dosPath);
// The DOS attributes kept for a host file (Archive when none were set), with ReadOnly when the host file may not be
// written; Directory for a folder.
uint8_t AttributesOf(const std::string& hostPath);
// The ASCIIZ path at segment:offset of the simulated memory.
std::string PathAt(uint16_t segment, uint16_t offset);

}  // namespace SimulatedPc
