// ReplacementFile: a new file built beside its name and given that name in one atomic step, only if no
// file has it, so that an interrupted run leaves either no file or the complete one.
#ifndef TOBRAK_REPLACEMENT_FILE_H
#define TOBRAK_REPLACEMENT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tobrak {

class ReplacementFile {
public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();  // removes the unfinished file unless it was installed

  // Creates an empty temporary file in the directory of target.
  bool Create(const std::string& target);
  bool Append(const void* bytes, size_t size);
  // Flushes the new file and gives it the target's name only if no file of that name exists.
  bool Install();

private:
  void Discard();

  int fd_ = -1;
  uint64_t size_ = 0;
  std::string target_;
  std::string temporary_;
};

}  // namespace tobrak

#endif
