// The journal of an add: a small file beside the archive that holds what undoes the add (the archive's old
// length, header and directory), written and flushed before the archive is touched and removed once the add is
// complete. A journal that is found means an add that did not finish: it is undone before anything else.
#ifndef TOBRAK_ARCHIVE_JOURNAL_H
#define TOBRAK_ARCHIVE_JOURNAL_H

#include <cstdint>
#include <string>
#include <vector>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/archive_format.h"

namespace tobrak {

constexpr uint32_t kJournalMagic = 0x4A534552;  // "RESJ"
// The bytes before the old directory that the journal's check covers: they tell its own archive from another
// of the same name, and an add never changes them.
constexpr uint32_t kJournalSample = 4096;

struct Journal {
  std::string archiveName;  // the archive's file name, without its folder
  uint64_t oldLength = 0;
  ArchiveHeader oldHeader;
  uint32_t sampleCheck = 0;      // CRC-32 of the sample before the old directory
  std::vector<uint8_t> oldTail;  // the old bytes from the directory offset to the old length
};

// The journal of the archive at path: its name with the extension replaced by "tbj" ("GAME.RES": "GAME.tbj"),
// an 8.3 name wherever the archive's is one.
std::string JournalPath(const std::string& archivePath);
// The file name of path, without its folder.
std::string FileNameOf(const std::string& path);

// What undoes an add to the archive in file, as layout describes it (read by ReadArchive).
ArchiveStatus MakeJournal(ArchiveFile& file, const ArchiveLayout& layout, const std::string& archivePath,
                          Journal* journal);
std::vector<uint8_t> EncodeJournal(const Journal& journal);

enum class JournalKind {
  kWhole,    // a complete journal, its check right
  kTorn,     // begun as a journal (or empty) but cut short or damaged: written by a run that was stopped
  kForeign,  // not a journal
};
JournalKind DecodeJournal(const std::vector<uint8_t>& bytes, Journal* journal);

// Puts back the archive's old length, directory and header and flushes it.
bool RollBack(ArchiveFile& file, const Journal& journal);

// Run first on every archive opened: finds the journal of an add that did not finish and undoes the add
// (or, when the add was complete, keeps it), then removes the journal. A journal of another archive, or one
// that does not match this archive, is left alone; a torn journal is removed when the archive is sound and it
// names no other archive.
// kWriteFailed if the archive could not be put back or the journal not removed; kReadFailed if either
// could not be read.
ArchiveStatus RecoverArchive(ArchiveFolder& folder, const std::string& archivePath, ArchiveFile& file);

}  // namespace tobrak

#endif
