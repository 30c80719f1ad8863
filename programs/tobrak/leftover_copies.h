// Copies that tobrak left beside an archive before it added in place, when it was stopped during an add.
#ifndef TOBRAK_LEFTOVER_COPIES_H
#define TOBRAK_LEFTOVER_COPIES_H

#include <string>

namespace tobrak {

// Removes, from the folder of the archive at archivePath (its links followed), the files named like such a
// copy (the archive's name, a dot and six letters or digits) that are ordinary files of this user with one
// link, empty or beginning with "RES0", and unchanged for an hour, so that no run still writes them. Anything
// else is left alone, and a file that cannot be removed too.
void RemoveLeftoverCopies(const std::string& archivePath);

}  // namespace tobrak

#endif
