// ResourceArchive: the one archive a tobrak command works on: open or create it, finish an add that was
// stopped, list it, add an entry in place.
#ifndef TOBRAK_RESOURCE_ARCHIVE_H
#define TOBRAK_RESOURCE_ARCHIVE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tobrak/archive_add.h"
#include "tobrak/archive_layout.h"
#include "tobrak/archive_writer.h"
#include "programs/tobrak/data_file.h"
#include "programs/tobrak/posix_file.h"

namespace tobrak {

// What the command will do with the archive: a listing shows the sound part of a damaged archive before it
// fails; an add refuses a damaged archive before it reads anything else.
enum class ArchiveUse { kList, kExtend };

class ResourceArchive {
public:
  // Opens the archive at path, creating an empty one if it cannot be opened (shownName is the name the
  // messages print), undoes an add to it that did not finish, and reads it. For kList an archive that may
  // only be read is opened for reading; an add it cannot undo then fails. Throws FatalError; for kExtend
  // also when the archive is damaged.
  void OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use);

  // Prints one line per sound entry, in directory order, then throws FatalError if the archive is damaged.
  void ListArchive(std::FILE* out) const;

  // Writes the journal of an add and returns the writer of the new entry's block; refuses a block of
  // leastLength bytes that would not fit. Until Complete, a FatalError (or the end of the archive object)
  // puts the archive back as it was.
  ArchiveWriter& BeginEntry(uint64_t leastLength);
  // Ends the block and makes it the archive's new entry; throws FatalError if that fails.
  void Complete(uint8_t flag, const std::string& name);

  // Where an add begun reads the data file: from the archive as it was, when the file is the archive itself
  // (its bytes are being overwritten), else from the file.
  PackInput& DataInput(DataFile& data);

private:
  std::string path_;  // the archive's file, its symbolic links followed: the journal lies beside it
  std::string journalPath_;
  PosixFolder folder_;
  PosixFile file_;
  ArchiveLayout layout_;
  std::vector<uint8_t> buffer_;  // the journal's and the directory's pieces
  std::unique_ptr<ArchiveAdd> add_;
};

}  // namespace tobrak

#endif
