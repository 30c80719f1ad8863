// ArchiveAdd: one entry added to an archive in place, safe at every step: the journal that undoes it is on
// the disk before the archive is touched, the block and directory before the header that makes them part of
// the archive, and the header before the journal goes. Stopped at any point, the archive reads as before or
// with the new entry complete, once RecoverArchive has run.
#ifndef TOBRAK_ARCHIVE_ADD_H
#define TOBRAK_ARCHIVE_ADD_H

#include <cstdint>
#include <memory>
#include <string>

#include "tobrak/archive_check.h"
#include "tobrak/archive_file.h"
#include "tobrak/archive_journal.h"
#include "tobrak/archive_writer.h"
#include "tobrak/stream_packer.h"

namespace tobrak {

class ArchiveAdd {
public:
  // The archive at archivePath, open as file, recovered and read into layout (not damaged).
  ArchiveAdd(ArchiveFolder& folder, const std::string& archivePath, ArchiveFile& file, ArchiveLayout& layout)
      : folder_(folder), path_(archivePath), file_(file), layout_(layout), writer_(file, layout) {}
  ArchiveAdd(const ArchiveAdd&) = delete;
  ArchiveAdd& operator=(const ArchiveAdd&) = delete;
  // An add begun and not completed is undone.
  ~ArchiveAdd() { Undo(); }

  // Checks the limits for a block of leastLength bytes, then writes and flushes the journal.
  ArchiveStatus Begin(uint64_t leastLength);
  // Where the new entry's block is written.
  ArchiveWriter& Writer() { return writer_; }
  // Gives the archive its new entry: the directory, the header, and the journal removed.
  ArchiveStatus Complete(uint8_t flag, const std::string& name);
  // Puts the archive back as it was and removes the journal; if that fails, the journal stays for the next
  // run to finish the work.
  void Undo();

  // The archive as it was before Begin, to add the archive to itself: its data area stays as it was, and the
  // bytes the add writes over are in the journal.
  PackInput& OldArchive() { return oldArchive_; }

private:
  class OldBytes : public PackInput {
  public:
    OldBytes(ArchiveFile& file, const Journal& journal) : file_(file), journal_(journal) {}
    const uint8_t* Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) override;

  private:
    ArchiveFile& file_;
    const Journal& journal_;
  };

  ArchiveFolder& folder_;
  std::string path_;
  ArchiveFile& file_;
  const ArchiveLayout& layout_;
  ArchiveWriter writer_;
  Journal journal_;
  // Open from its creation until just before its removal: another run that meets it meanwhile leaves it be.
  std::unique_ptr<ArchiveFile> journalFile_;
  OldBytes oldArchive_{file_, journal_};
  bool begun_ = false;
};

}  // namespace tobrak

#endif
