// The in-memory disk: nodes with their flushed contents, names with the folder's flushed state, faults by step.
#include "tests/tobrak/fake_disk.h"

#include <algorithm>
#include <cstring>

namespace tobrak_test {
namespace {

// The disk keeps two states, the current one and the flushed one, for the contents of each node
// and for the table of names. Operations that change something pass through FakeDisk::Step, which
// counts them and decides whether they take effect; reads do not count. Restart falls back to the
// flushed state after a power loss. Nodes are shared by both name tables and by open files, so
// contents outlive a removal. A FakeFile refers to its disk, which must outlive it.
class FakeFile : public tobrak::ArchiveFile {
public:
  FakeFile(FakeDisk& disk, std::shared_ptr<FakeDisk::Node> node, bool writable)
      : disk_(disk), node_(std::move(node)), writable_(writable) {}

  long long ReadAt(uint64_t offset, void* buffer, size_t size) override {
    // Checking the offset first keeps the subtraction below from wrapping.
    if (offset >= node_->data.size() || size == 0) return 0;
    size_t got = size < node_->data.size() - offset ? size : size_t(node_->data.size() - offset);
    std::memcpy(buffer, node_->data.data() + offset, got);
    return (long long)got;
  }
  bool WriteAt(uint64_t offset, const void* bytes, size_t size) override {
    bool full = false;
    // A write to a read-only file fails before Step and uses up no step number.
    if (!writable_ || !disk_.Step(&full)) return false;
    if (size == 0) return true;
    Bytes& data = node_->data;
    uint64_t end = offset + size;
    // On a full disk overwriting still works. Writing 20 bytes at 90 in a file of 100 stores the
    // first 10, then fails without growing it.
    if (full && end > data.size()) {
      if (offset < data.size()) std::memcpy(data.data() + offset, bytes, size_t(data.size() - offset));
      return false;
    }
    if (end > data.size()) data.resize(size_t(end), 0);
    std::memcpy(data.data() + offset, bytes, size);
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    // Kept for Restart, which replays them after a kReordered loss.
    if (offset == 0) node_->unflushedStarts.push_back({offset, Bytes(at, at + size)});
    return true;
  }
  bool GetSize(uint64_t* size) override {
    *size = node_->data.size();
    return true;
  }
  bool SetSize(uint64_t size) override {
    bool full = false;
    if (!writable_ || !disk_.Step(&full) || (full && size > node_->data.size())) return false;
    node_->data.resize(size_t(size), 0);
    return true;
  }
  bool Flush() override {
    bool full = false;
    if (!disk_.Step(&full)) return false;
    // Makes the contents durable, but not the file's name; that takes FakeDisk::Flush.
    node_->flushed = node_->data;
    node_->unflushedStarts.clear();
    return true;
  }

private:
  using Bytes = FakeDisk::Bytes;
  FakeDisk& disk_;
  std::shared_ptr<FakeDisk::Node> node_;
  bool writable_;
};

}  // namespace

bool FakeDisk::Step(bool* full) {
  ++steps_;
  // The stop is set once, at the exact step, and holds until Restart. kFull never stops the disk,
  // it only reports full from its step on.
  if (fault_ != Fault::kNone && steps_ == faultStep_ && fault_ != Fault::kFull) stopped_ = true;
  *full = fault_ == Fault::kFull && steps_ >= faultStep_;
  return !stopped_;
}

void FakeDisk::Restart() {
  // After kStop, or if the step was never reached, the current state stays as it is.
  if ((fault_ == Fault::kPowerLoss || fault_ == Fault::kReordered) && stopped_) {
    // Files removed since the last folder flush come back, and those created since then vanish.
    names_ = flushedNames_;
    for (auto& name : names_) {
      Node& node = *name.second;
      node.data = node.flushed;
      for (const auto& write : node.unflushedStarts) {
        if (fault_ != Fault::kReordered) break;
        // Replayed in order over the flushed contents: a 12-byte start write on a file flushed
        // empty leaves 12 bytes.
        if (node.data.size() < write.second.size()) node.data.resize(write.second.size(), 0);
        std::copy(write.second.begin(), write.second.end(), node.data.begin());
      }
      node.unflushedStarts.clear();
    }
  }
  fault_ = Fault::kNone;
  stopped_ = false;
}

void FakeDisk::Put(const std::string& path, const Bytes& bytes) {
  auto node = std::make_shared<Node>();
  node->data = node->flushed = bytes;
  node->unflushedStarts.clear();
  names_[path] = flushedNames_[path] = node;
}

FakeDisk::Bytes FakeDisk::Get(const std::string& path) const {
  auto found = names_.find(path);
  return found == names_.end() ? Bytes() : found->second->data;
}

std::vector<std::string> FakeDisk::Names() const {
  std::vector<std::string> names;
  for (const auto& name : names_) names.push_back(name.first);
  return names;
}

std::unique_ptr<tobrak::ArchiveFile> FakeDisk::OpenForUpdate(const std::string& path) {
  auto found = names_.find(path);
  if (found == names_.end()) return nullptr;
  return std::unique_ptr<tobrak::ArchiveFile>(new FakeFile(*this, found->second, true));
}

tobrak::ArchiveFile* FakeDisk::OpenToRead(const char* path, bool* missing) {
  auto found = names_.find(path);
  *missing = found == names_.end();
  if (*missing) return nullptr;
  // Only one lent file exists at a time; lending another destroys the earlier one. OpenForUpdate
  // instead gives its file to the caller.
  lent_.reset(new FakeFile(*this, found->second, false));
  return lent_.get();
}

tobrak::ArchiveFile* FakeDisk::Create(const char* path) {
  bool full = false;
  // The step counts even when the name is taken and creation fails.
  if (!Step(&full) || names_.count(path) != 0) return nullptr;
  auto node = std::make_shared<Node>();
  names_[path] = node;
  lent_.reset(new FakeFile(*this, node, true));
  return lent_.get();
}

void FakeDisk::Close(tobrak::ArchiveFile*) { lent_.reset(); }

bool FakeDisk::Remove(const char* path) {
  bool full = false;
  if (!Step(&full)) return false;
  // Removing a name that does not exist also succeeds.
  names_.erase(path);
  return true;
}

bool FakeDisk::Flush(const char*) {
  bool full = false;
  if (!Step(&full)) return false;
  // Saves the whole table of names, whatever path is given.
  flushedNames_ = names_;
  return true;
}

}  // namespace tobrak_test
