// ResourceArchive: the one archive a tobrak command works on: open or create it, list it, add an entry.
#ifndef TOBRAK_RESOURCE_ARCHIVE_H
#define TOBRAK_RESOURCE_ARCHIVE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tobrak/archive_check.h"
#include "tobrak/archive_writer.h"
#include "programs/tobrak/posix_file.h"
#include "programs/tobrak/replacement_file.h"

namespace tobrak {

// What the command will do with the archive: a listing shows the sound part of a damaged archive before it
// fails; an add refuses a damaged archive before it reads anything else.
enum class ArchiveUse { kList, kExtend };

class ResourceArchive {
public:
  // Opens the archive at path, creating an empty one if it cannot be opened; shownName is the name the
  // messages print. Throws FatalError; for kExtend also when the archive is damaged.
  void OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use);

  // Prints one line per sound entry, in directory order, then throws FatalError if the archive is damaged.
  void ListArchive(std::FILE* out) const;

  // Starts the new archive with the old data blocks and returns the writer of the new entry's block.
  // Refuses a block of leastLength bytes that would not fit. The archive itself changes only in
  // WriteDirectory.
  ArchiveWriter& BeginEntry(uint64_t leastLength);
  // Ends the block and gives the archive its entry; throws FatalError if the block is too large.
  void EndEntry(uint8_t flag, const std::string& name);

  // Completes the new archive with its header and directory and puts it in place of the old one, then
  // closes the archive. Without an added entry the archive stays as it was.
  void WriteDirectory();

private:
  std::string path_;
  PosixFile file_;
  ArchiveLayout layout_;
  ReplacementFile replacement_;
  std::unique_ptr<ArchiveWriter> writer_;
};

// The message for a status of the archive library.
const char* ArchiveMessage(ArchiveStatus status);

}  // namespace tobrak

#endif
