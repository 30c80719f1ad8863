// ArchiveAdd: one entry added to an archive in place, safe at every step: the journal that undoes it is on
// the disk before the archive is touched, the block and directory before the header that makes them part of
// the archive, and the header before the journal goes. Stopped at any point, the archive reads as before or
// with the new entry complete, once RecoverArchive has run. Freestanding: both programs add through it.
#ifndef TOBRAK_ARCHIVE_ADD_H
#define TOBRAK_ARCHIVE_ADD_H

#include <stdint.h>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/archive_journal.h"
#include "tobrak/archive_writer.h"
#include "tobrak/byte_source.h"

namespace tobrak {

class ArchiveAdd {
public:
  // The archive at paths.archive, open as file, recovered and checked into summary (not damaged). The
  // buffer carries the journal and the directory in pieces; it must hold the archive's file name and 34 bytes.
  ArchiveAdd(ArchiveFolder& folder, const ArchivePaths& paths, ArchiveFile& file, ArchiveSummary& summary,
             WorkBuffer buffer)
      : folder_(folder), paths_(paths), file_(file), summary_(summary), buffer_(buffer), writer_(file, summary) {}
  ArchiveAdd(const ArchiveAdd&) = delete;
  ArchiveAdd& operator=(const ArchiveAdd&) = delete;
  // An add begun and not completed is undone.
  ~ArchiveAdd() { Undo(); }

  // Checks the limits for a block of leastLength bytes, then writes and flushes the journal.
  ArchiveStatus Begin(uint64_t leastLength);
  // Where the new entry's block is written.
  ArchiveWriter& Writer() { return writer_; }
  // Gives the archive its new entry: the directory, the header, and the journal removed.
  ArchiveStatus Complete(uint8_t flag, const char* name);
  // Puts the archive back as it was and removes the journal; if that fails, the journal stays for the next
  // run to finish the work.
  void Undo();

  // The archive as it was before Begin, to add the archive to itself: its data area stays as it was, and the
  // bytes the add writes over are in the journal.
  ByteSource& OldArchive() { return oldArchive_; }

private:
  class OldBytes : public ByteSource {
  public:
    explicit OldBytes(ArchiveAdd& add) : add_(add) {}
    const uint8_t* Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) override;

  private:
    ArchiveAdd& add_;
  };

  // Closes the journal and removes it.
  void RemoveJournal();

  ArchiveFolder& folder_;
  ArchivePaths paths_;
  ArchiveFile& file_;
  ArchiveSummary& summary_;
  WorkBuffer buffer_;
  ArchiveWriter writer_;
  Journal journal_;
  // Open from its creation until just before its removal: another run that meets it meanwhile leaves it be.
  ArchiveFile* journalFile_ = nullptr;
  OldBytes oldArchive_{*this};
  bool begun_ = false;
};

}  // namespace tobrak

#endif
