// ReplacementFile: a new version of a file built beside it and put in its place in one atomic step,
// so that an interrupted run leaves either the old file or the complete new one.
#ifndef TOBRAK_REPLACEMENT_FILE_H
#define TOBRAK_REPLACEMENT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tobrak/archive_file.h"

namespace tobrak {

class ReplacementFile : public ArchiveFile {
public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() override;  // removes the unfinished file unless it was committed

  // Creates an empty temporary file in the directory of target (of its final link target, if it is a
  // symbolic link to an existing file).
  bool Create(const std::string& target);
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }

  bool Append(const void* bytes, size_t size);
  long long ReadAt(uint64_t offset, void* buffer, size_t size) override;
  bool WriteAt(uint64_t offset, const void* bytes, size_t size) override;
  bool GetSize(uint64_t* size) override {
    *size = size_;
    return true;
  }
  // Appends size bytes read from fd at offset.
  bool AppendFrom(int fd, uint64_t offset, uint64_t size, bool* readFailed);

  // Flushes the new file to disk, gives it the mode and owner of the file open as original, and renames
  // it over the target.
  bool Replace(int original);
  // Flushes the new file and gives it the target's name only if no file of that name exists.
  bool Install();

private:
  bool Flush();
  void StartWriteback();
  void Discard();

  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t writebackStart_ = 0;  // the bytes before it are on their way to disk
  std::string target_;
  std::string temporary_;
};

}  // namespace tobrak

#endif
