// The journal of an add: a small file beside the archive that holds what undoes the add (the archive's old
// length, header and directory), written and flushed before the archive is touched and removed once the add is
// complete. A journal that is found means an add that did not finish: it is undone before anything else.
// Freestanding: the journal streams through the caller's buffer, so a directory may be larger than memory.
#ifndef TOBRAK_ARCHIVE_JOURNAL_H
#define TOBRAK_ARCHIVE_JOURNAL_H

#include <stddef.h>
#include <stdint.h>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/archive_format.h"

namespace tobrak {

constexpr uint32_t kJournalMagic = 0x4A534552;  // "RESJ"
// The bytes before the old directory that the journal's check covers: they tell its own archive from another
// of the same name, and an add never changes them.
constexpr uint32_t kJournalSample = 4096;

// The files of an add: the archive's path and its journal's (JournalPath).
struct ArchivePaths {
  const char* archive;
  const char* journal;
};

// A journal's fields as read from its file or written to it; the archive's old bytes stay in the file.
struct Journal {
  uint64_t oldLength = 0;
  ArchiveHeader oldHeader;
  uint32_t sampleCheck = 0;  // CRC-32 of the sample before the old directory
  uint64_t tailOffset = 0;   // where the old bytes from the directory offset to the old length lie in the journal
  uint32_t nameLength = 0;   // the archive's file name, without its folder
  bool named = false;        // the journal holds the whole name
  bool ours = false;         // and it is the name of the archive it was read for
};

// The journal of the archive at path: its name with the extension replaced by "tbj" ("GAME.RES": "GAME.tbj"),
// an 8.3 name wherever the archive's is one. Written to out; false if capacity (the path's length and 5 bytes
// are enough) is too small.
bool JournalPath(const char* archivePath, char* out, size_t capacity);
// The file name of path, without its folder.
const char* FileNameOf(const char* path);

// Writes and flushes the journal of an add to the archive in file, as summary describes it, into journalFile;
// journal receives its fields. The buffer must hold at least the name and 34 bytes.
ArchiveStatus WriteJournal(ArchiveFile& file, const ArchiveSummary& summary, const char* archiveName,
                           ArchiveFile& journalFile, WorkBuffer buffer, Journal* journal);

enum class JournalKind {
  kWhole,    // a complete journal, its check right
  kTorn,     // begun as a journal (or empty) but cut short or damaged: written by a run that was stopped
  kForeign,  // not a journal
};
// Reads the journal in file as one of the archive named archiveName; kReadFailed if it cannot be read.
ArchiveStatus ReadJournal(ArchiveFile& file, const char* archiveName, bool ignoreCase, WorkBuffer buffer,
                          Journal* journal, JournalKind* kind);

// Puts back the archive's old length, directory and header from the journal and flushes it.
bool RollBack(ArchiveFile& file, ArchiveFile& journalFile, const Journal& journal, WorkBuffer buffer);

// Run first on every archive opened: finds the journal of an add that did not finish and undoes the add
// (or, when the add was complete, keeps it), then removes the journal. A journal of another archive, or one
// that does not match this archive, is left alone; a torn journal is removed when the archive is sound and it
// names no other archive.
// kWriteFailed if the archive could not be put back or the journal not removed (a file opened for reading
// only, as a listing opens a read-only archive, is left as it is); kReadFailed if either could not be read.
ArchiveStatus RecoverArchive(ArchiveFolder& folder, const ArchivePaths& paths, ArchiveFile& file, WorkBuffer buffer);

}  // namespace tobrak

#endif
