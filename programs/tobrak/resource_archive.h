// ResourceArchive: the one archive a tobrak command works on: open or create it, list it, add an entry.
#ifndef TOBRAK_RESOURCE_ARCHIVE_H
#define TOBRAK_RESOURCE_ARCHIVE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tobrak/archive_format.h"
#include "programs/tobrak/replacement_file.h"

namespace tobrak {

// What the command will do with the archive: a listing shows the sound part of a damaged archive before it
// fails; an add refuses a damaged archive before it reads anything else.
enum class ArchiveUse { kList, kExtend };

class ResourceArchive {
public:
  ResourceArchive() = default;
  ResourceArchive(const ResourceArchive&) = delete;
  ResourceArchive& operator=(const ResourceArchive&) = delete;
  ~ResourceArchive();

  // Opens the archive at path, creating an empty one if it cannot be opened; shownName is the name the
  // messages print. Throws FatalError; for kExtend also when the directory does not describe the file: an
  // entry outside the data area, or bytes other than padding after the directory, which an add would drop.
  void OpenArchive(const std::string& path, const std::string& shownName, ArchiveUse use);

  // Prints one line per entry that lies inside the data area, in directory order, then throws FatalError
  // if the archive is damaged.
  void ListArchive(std::FILE* out) const;

  // Starts the new archive with the old data blocks; the new entry's block follows, appended in pieces.
  // Refuses a block of leastLength bytes that would not fit. The archive itself changes only in
  // WriteDirectory.
  void BeginEntry(uint64_t leastLength);
  // Appends bytes to the new entry's block; false if writing fails.
  bool AppendBlock(const void* bytes, size_t size);
  // Appends size bytes of fd from offset on to the block; false if reading (readFailed) or writing fails.
  bool AppendBlockFrom(int fd, uint64_t offset, uint64_t size, bool* readFailed);
  // Writes bytes over the block's bytes from offset on; false if writing fails.
  bool RewriteBlock(uint64_t offset, const void* bytes, size_t size);
  // Ends the block and gives the archive its entry; throws FatalError if the block is too large.
  void EndEntry(uint8_t flag, const std::string& name);

  // Completes the new archive with its header and directory and puts it in place of the old one, then
  // closes the archive. Without an added entry the archive stays as it was.
  void WriteDirectory();

  void Close();

private:
  void ReadDirectoryRecords();
  // True when the bytes after the directory, if any, are a DOS copy's padding.
  bool TailIsPadding(uint64_t fileSize) const;

  int fd_ = -1;
  std::string path_;
  ArchiveHeader header_;
  std::vector<DirectoryEntry> directory_;
  bool damaged_ = false;
  ReplacementFile replacement_;
};

}  // namespace tobrak

#endif
