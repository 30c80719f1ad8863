// FakeDisk: files and a folder in memory for the archive library, which can fail or stop at any step and
// keeps what a crash of the machine would keep (what was flushed), to show what each outcome leaves.
#ifndef TOBRAK_TESTS_FAKE_DISK_H
#define TOBRAK_TESTS_FAKE_DISK_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tobrak/archive_file.h"

namespace tobrak_test {

class FakeDisk : public tobrak::ArchiveFolder {
public:
  using Bytes = std::vector<uint8_t>;

  enum class Fault {
    kNone,
    kStop,       // the program stops at the step: it and every later step have no effect
    kPowerLoss,  // it stops, and what was not flushed is lost: file contents, files made and removed
    kReordered,  // a power loss after which of the writes not flushed only those at a file's start remain
    kFull,       // from the step on the disk is full: writes that would grow a file fail after what fits
  };

  // The step (counted from 1 over writes, size changes, flushes, creations and removals) at which the fault
  // comes.
  void Inject(Fault fault, int step) {
    fault_ = fault;
    faultStep_ = step;
    steps_ = 0;
  }
  // Ends a stopped run: the disk as the next run finds it.
  void Restart();
  int Steps() const { return steps_; }

  void Put(const std::string& path, const Bytes& bytes);  // a file as if it had been there for long
  bool Has(const std::string& path) const { return names_.count(path) != 0; }
  Bytes Get(const std::string& path) const;
  std::vector<std::string> Names() const;
  std::unique_ptr<tobrak::ArchiveFile> OpenForUpdate(const std::string& path);

  tobrak::ArchiveFile* OpenToRead(const char* path, bool* missing) override;
  tobrak::ArchiveFile* Create(const char* path) override;
  void Close(tobrak::ArchiveFile* file) override;
  bool Remove(const char* path) override;
  bool Flush(const char* path) override;

  struct Node {
    Bytes data;
    Bytes flushed;
    std::vector<std::pair<uint64_t, Bytes>> unflushedStarts;  // writes at offset 0 since the last flush
  };
  // Counts a step; false if it must have no effect (stopped), full set when the disk is full.
  bool Step(bool* full);

private:
  Fault fault_ = Fault::kNone;
  int faultStep_ = 0;
  int steps_ = 0;
  bool stopped_ = false;
  std::map<std::string, std::shared_ptr<Node>> names_;
  std::map<std::string, std::shared_ptr<Node>> flushedNames_;
  std::unique_ptr<tobrak::ArchiveFile> lent_;  // the file OpenToRead or Create gave, until Close
};

}  // namespace tobrak_test

#endif
