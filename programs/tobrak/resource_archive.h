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

class ResourceArchive {
 public:
  ResourceArchive() = default;
  ResourceArchive(const ResourceArchive&) = delete;
  ResourceArchive& operator=(const ResourceArchive&) = delete;
  ~ResourceArchive();

  // Opens the archive at path, creating an empty one if it cannot be opened; shownName is the name the
  // messages print. Throws FatalError.
  void OpenArchive(const std::string& path, const std::string& shownName);

  // Prints one line per entry, in directory order.
  void ListArchive(std::FILE* out) const;

  // Starts the new archive: the old data blocks followed by this block. The archive itself changes only
  // in WriteDirectory.
  void AddEntry(const uint8_t* block, uint64_t length, uint8_t flag, const std::string& name);

  // Completes the new archive with its header and directory and puts it in place of the old one, then
  // closes the archive. Without an added entry the archive stays as it was.
  void WriteDirectory();

  void Close();

 private:
  int fd_ = -1;
  std::string path_;
  ArchiveHeader header_;
  std::vector<DirectoryEntry> directory_;
  ReplacementFile replacement_;
};

}  // namespace tobrak

#endif
