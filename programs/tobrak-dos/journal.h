// The journal of an add, as the host tobrak writes and reads it: a file beside the archive (its name with the
// extension TBJ) holding the archive's old length, header and directory, written and committed before the archive
// is touched and removed once the add is complete. A journal that is found means an add that did not finish: it is
// undone (or kept, when the add was complete) before anything else.
#pragma once
#include <stdint.h>
#include "programs/tobrak-dos/archive.h"

namespace dostobrak {

enum : uint16_t { PathCapacity = 128 };

// Where the old bytes of the archive from its directory on start in the journal of an archive of that name's length.
inline uint32_t JournalTailOffset(uint16_t nameLength) { return 4 + 2 + nameLength + 8 + HeaderSize + 4; }

// The journal's path: the archive's with its extension replaced by TBJ (TBK for an archive named *.TBJ).
void JournalPath(const char* archivePath, char (&out)[PathCapacity + 5]);

// Writes and commits the journal of an add to the archive that `layout` describes; `name` is the archive's file
// name without its folder. WriteFailed or ReadFailed when it could not be made (none is left then).
ArchiveStatus WriteJournal(DosFile& archive, const ArchiveLayout& layout, const char* name, const char* journalPath,
                           uint8_t* buffer);
// Copies the old directory from the journal to `offset` of the archive.
bool CopyOldDirectory(const char* journalPath, DosFile& archive, uint32_t offset, uint8_t* buffer);
// Puts the archive back as the journal holds it and removes the journal; false if that fails (it stays then).
bool UndoAdd(DosFile& archive, const char* journalPath, uint8_t* buffer);
// Run on every archive opened, before it is read: undoes an add that did not finish, as the host tobrak does.
ArchiveStatus RecoverArchive(DosFile& archive, const char* name, const char* journalPath, uint8_t* buffer);

}  // namespace dostobrak
