// Chunks parsed on worker threads, each from its own start. Then, in order, each seam is repaired by parsing
// again from where the previous chunk's items really end until the two parses meet on an item start (the
// parse from an item start depends only on the data, so from there on they agree); that fixes where the
// chunk's flag bits fall in the control words, and a worker codes the chunk. The coded chunks are joined
// in order and written.
#include "tobrak/stream_packer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tobrak/pack_variants.h"
#include "tobrak/stream_coder.h"

namespace tobrak {
namespace {

constexpr uint32_t kContext = 256;     // input a chunk holds before its part (the window) and after it
constexpr uint32_t kFirstRepair = 32;  // positions parsed again before the first look for a meeting
constexpr size_t kCarry = 2;           // a coded chunk starts with the word for the slot left open before it
constexpr uint32_t kSpareSlots = 4;    // chunks that may wait to be joined while every thread parses

// A buffer that is not cleared: pages that are never written cost no memory.
using Buffer = std::unique_ptr<uint8_t[]>;

// A chunk of the input with its context; the items parsed in it from `from` to `end`, and those parsed
// again at its seam; and the chunk coded. Positions are local: 0 is the input position `base`.
struct Chunk {
  Buffer buffer, codes, bytes, coded;
  std::vector<uint8_t> repairCodes, repairBytes;
  const uint8_t* in = nullptr;  // nullptr when the input could not be read
  uint32_t base = 0, length = 0;
  uint32_t stop = 0;  // the chunk's part ends here; the items start before it
  uint32_t from = 0, end = 0;
  size_t count = 0;
  uint64_t bits = 0;  // the flag bits of the items
  // What is coded: the first `repaired` items parsed again, then the chunk's own from `first` on.
  size_t repaired = 0, first = 0;
  CoderState coder{};
};

// Joins coded chunks into the stream. The slot left open before a chunk gets the chunk's first completed
// word; everything in front of the open slot is final and written.
class StreamJoin {
 public:
  explicit StreamJoin(PackOutput& output) : output_(output), held_(kCarry) {}

  bool Add(const Chunk& chunk) {
    const uint8_t* coded = chunk.coded.get();
    if (chunk.coder.slot == 0) {  // no word completed in the chunk: the open slot stays
      held_.insert(held_.end(), coded + kCarry, coded + chunk.coder.out);
      return true;
    }
    held_[0] = coded[0];
    held_[1] = coded[1];
    if (!Write(held_.data(), held_.size()) || !Write(coded + kCarry, chunk.coder.slot - kCarry)) return false;
    held_.assign(coded + chunk.coder.slot, coded + chunk.coder.out);
    return true;
  }

  bool Finish(uint32_t lastWord) {
    StoreWord(held_.data(), lastWord);
    return Write(held_.data(), held_.size());
  }

  uint64_t Written() const { return written_; }

 private:
  bool Write(const uint8_t* bytes, size_t size) {
    written_ += size;
    return size == 0 || output_.Write(bytes, size);
  }

  PackOutput& output_;
  std::vector<uint8_t> held_;  // the stream from the open slot on
  uint64_t written_ = 0;
};

class ChunkedPack {
 public:
  ChunkedPack(uint32_t n, PackInput& input, const PackOptions& options)
      : n_(n), input_(input), parse_(options.parse), chunkSize_(std::max<uint32_t>(options.chunkSize, 1)) {
    chunkCount_ = n == 0 ? 0 : (n - 1) / chunkSize_ + 1;
    threads_ = std::min(std::max<uint32_t>(options.threads, 1), std::max<uint32_t>(chunkCount_, 1));
    size_t capacity = std::min(chunkSize_, n);
    slots_.resize(threads_ == 1 ? 1 : size_t(threads_) + kSpareSlots);
    for (Chunk& chunk : slots_) {
      chunk.buffer.reset(new uint8_t[capacity + 2 * kContext]);
      chunk.codes.reset(new uint8_t[capacity + kItemSlack]);
      chunk.bytes.reset(new uint8_t[capacity + kItemSlack]);
      chunk.coded.reset(new uint8_t[kCarry + CodedRoom(capacity)]);
    }
    parsed_.assign(slots_.size(), UINT32_MAX);
    coded_.assign(slots_.size(), UINT32_MAX);
  }

  ~ChunkedPack() { StopWorkers(); }

  // The calling thread works too. Throws std::bad_alloc when memory runs out in any thread.
  PackResult Run(PackOutput& output) {
    join_.reset(new StreamJoin(output));
    for (uint32_t i = 1; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
    Work();
    StopWorkers();
    if (outOfMemory_) throw std::bad_alloc();
    if (status_ != PackStatus::kPacked) return PackResult{status_, 0};
    if (!join_->Finish(LastWord(pending_, used_))) return PackResult{PackStatus::kWriteFailed, 0};
    return PackResult{PackStatus::kPacked, join_->Written()};
  }

 private:
  Chunk& Slot(uint32_t k) { return slots_[k % slots_.size()]; }
  uint32_t StartOf(uint32_t k) const { return uint32_t(uint64_t(k) * chunkSize_); }

  // Reads chunk k and parses it from position from (at least its start).
  void Load(Chunk& chunk, uint32_t k, uint32_t from) {
    uint32_t start = StartOf(k);
    uint32_t stop = uint32_t(std::min<uint64_t>(n_, uint64_t(start) + chunkSize_));
    chunk.base = start >= kContext ? start - kContext : 0;
    chunk.length = uint32_t(std::min<uint64_t>(n_, uint64_t(stop) + kContext)) - chunk.base;
    chunk.in = input_.Fetch(chunk.base, chunk.length, chunk.buffer.get());
    if (chunk.in == nullptr) return;
    chunk.stop = stop - chunk.base;
    chunk.from = std::max(from, start) - chunk.base;
    ItemCursor items{chunk.codes.get(), chunk.bytes.get()};
    chunk.end = parse_(chunk.in, chunk.length, chunk.from, chunk.stop, &items);
    chunk.count = size_t(items.codes - chunk.codes.get());
    chunk.bits = FlagBits(chunk.codes.get(), chunk.count);
  }

  // Fixes which items the chunk codes, given that the items before it end at end_: parses again from there
  // in growing windows until a new item starts where one of the chunk's own does. Then sets end_ and the
  // state the chunk's coding starts in.
  void Repair(Chunk& chunk) {
    const uint8_t* codes = chunk.codes.get();
    uint32_t r = end_ - chunk.base;
    size_t j = 0;  // the chunk's own item that starts at q or is the first after it
    uint32_t q = chunk.from;
    uint64_t skippedBits = 0;  // of the chunk's own items before j
    size_t repaired = 0;
    bool met = r == q;
    uint64_t window = kFirstRepair;
    while (!met && r < chunk.stop) {
      uint32_t windowStop = uint32_t(std::min<uint64_t>(chunk.stop, r + window));
      window *= 2;
      size_t need = repaired + (windowStop - r) + kItemSlack;
      if (chunk.repairCodes.size() < need) {
        chunk.repairCodes.resize(std::max(need, 2 * chunk.repairCodes.size()));
        chunk.repairBytes.resize(chunk.repairCodes.size());
      }
      ItemCursor items{chunk.repairCodes.data() + repaired, chunk.repairBytes.data() + repaired};
      uint32_t windowEnd = parse_(chunk.in, chunk.length, r, windowStop, &items);
      size_t parsed = size_t(items.codes - chunk.repairCodes.data());
      uint32_t x = r;
      for (; repaired < parsed; ++repaired) {
        while (j < chunk.count && q < x) {
          skippedBits += 1 + 3 * (codes[j] != 0);
          q += ItemLength(codes[j++]);
        }
        if (q == x) {
          met = true;
          break;
        }
        x += ItemLength(chunk.repairCodes[repaired]);
      }
      r = met ? x : windowEnd;
    }
    chunk.repaired = repaired;
    chunk.first = met ? j : chunk.count;
    uint64_t ownBits = met ? chunk.bits - skippedBits : 0;
    chunk.bits = FlagBits(chunk.repairCodes.data(), repaired) + ownBits;
    end_ = (met ? chunk.end : r) + chunk.base;
    chunk.coder = CoderState{pending_, used_, 0, kCarry};
    pending_ = LastFlagBits(pending_, chunk.repairCodes.data(), repaired);
    pending_ = LastFlagBits(pending_, codes + chunk.first, chunk.count - chunk.first);
    used_ = uint32_t((used_ + chunk.bits) & 15);
  }

  void Code(Chunk& chunk) {
    uint8_t* coded = chunk.coded.get();
    CodeItems(chunk.coder, chunk.repairCodes.data(), chunk.repairBytes.data(), chunk.repaired, coded);
    CodeItems(chunk.coder, chunk.codes.get() + chunk.first, chunk.bytes.get() + chunk.first,
              chunk.count - chunk.first, coded);
  }

  enum class Task { kStop, kRepair, kJoin, kCode, kParse };
  enum class Outcome { kDone, kFailed, kOutOfMemory };

  // Every thread takes the next task, first the steps that must go in order: repairing the next seam,
  // then joining the next coded chunk; then coding a repaired chunk; then parsing the next chunk while
  // fewer than the slots are waiting to be joined. With one thread a chunk is parsed from where the items
  // before it end, so its seam needs no repair.
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      uint32_t k = 0;
      Task task = Next(&k);
      while (task == Task::kStop && !Finished()) {
        ++idle_;
        work_.wait(lock);
        --idle_;
        task = Next(&k);
      }
      if (task == Task::kStop) return;
      // A sleeping thread is woken only for a task that is free now: waking threads is dear.
      if (idle_ > 0 && Next(nullptr) != Task::kStop) work_.notify_one();
      lock.unlock();
      Outcome outcome = Perform(task, k);
      lock.lock();
      Complete(task, k, outcome);
      if (Finished()) work_.notify_all();
    }
  }

  bool Finished() const {
    return stopping_ || status_ != PackStatus::kPacked || outOfMemory_ || joined_ == chunkCount_;
  }

  // Takes a task (or only names it, when k is nullptr), or kStop if there is none now.
  Task Next(uint32_t* k) {
    if (Finished()) return Task::kStop;
    if (!repairing_ && repaired_ < chunkCount_ && parsed_[repaired_ % slots_.size()] == repaired_)
      return Take(Task::kRepair, repaired_, k, &repairing_);
    if (!joining_ && joined_ < codeNext_ && coded_[joined_ % slots_.size()] == joined_)
      return Take(Task::kJoin, joined_, k, &joining_);
    if (codeNext_ < repaired_) return Take(Task::kCode, codeNext_, k, nullptr);
    if (next_ < chunkCount_ && next_ < joined_ + slots_.size() && (threads_ > 1 || next_ == repaired_))
      return Take(Task::kParse, next_, k, nullptr);
    return Task::kStop;
  }

  // Takes the task on chunk: marks an ordered step as under way, or moves a counter of chunks on.
  Task Take(Task task, uint32_t& chunk, uint32_t* k, bool* underWay) {
    if (k == nullptr) return task;
    *k = chunk;
    if (underWay != nullptr) *underWay = true;
    else ++chunk;
    return task;
  }

  // Does the task, outside the lock.
  Outcome Perform(Task task, uint32_t k) {
    Chunk& chunk = Slot(k);
    try {
      switch (task) {
        case Task::kParse:
          Load(chunk, k, threads_ == 1 ? end_ : StartOf(k));
          break;
        case Task::kRepair:
          if (chunk.in == nullptr) return Outcome::kFailed;
          Repair(chunk);
          break;
        case Task::kCode:
          Code(chunk);
          break;
        case Task::kJoin:
          if (!join_->Add(chunk)) return Outcome::kFailed;
          break;
        case Task::kStop:
          break;
      }
    } catch (const std::bad_alloc&) {
      return Outcome::kOutOfMemory;
    }
    return Outcome::kDone;
  }

  void Complete(Task task, uint32_t k, Outcome outcome) {
    if (task == Task::kParse) parsed_[k % slots_.size()] = k;
    if (task == Task::kRepair) {
      repairing_ = false;
      repaired_ = k + 1;
      if (outcome == Outcome::kFailed) status_ = PackStatus::kReadFailed;
    }
    if (task == Task::kCode) coded_[k % slots_.size()] = k;
    if (task == Task::kJoin) {
      joining_ = false;
      joined_ = k + 1;
      if (outcome == Outcome::kFailed) status_ = PackStatus::kWriteFailed;
    }
    outOfMemory_ = outOfMemory_ || outcome == Outcome::kOutOfMemory;
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      work_.notify_all();
    }
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  uint32_t n_;
  PackInput& input_;
  ParseFunction parse_;
  uint32_t chunkSize_;
  uint32_t chunkCount_ = 0;
  uint32_t threads_ = 1;
  std::vector<Chunk> slots_;
  // Where the items repaired so far end, and their last flag bits, the last used_ of them the open word's.
  uint32_t end_ = 0;
  uint32_t pending_ = 0, used_ = 0;

  std::unique_ptr<StreamJoin> join_;

  // The tasks' state, under mutex_.
  std::mutex mutex_;
  std::condition_variable work_;
  std::vector<std::thread> workers_;
  std::vector<uint32_t> parsed_, coded_;  // the chunk last parsed, and last coded, in each slot
  uint32_t next_ = 0;                     // the next chunk to parse
  uint32_t repaired_ = 0, codeNext_ = 0;  // chunks repaired, and the next of them to code
  uint32_t joined_ = 0;
  bool repairing_ = false, joining_ = false;
  uint32_t idle_ = 0;  // threads waiting for a task
  bool stopping_ = false;
  bool outOfMemory_ = false;
  PackStatus status_ = PackStatus::kPacked;
};

uint32_t ThreadLimit() {
  uint32_t threads = std::max(std::thread::hardware_concurrency(), 1u);
  const char* cap = std::getenv("TOBRAK_THREADS");
  if (cap == nullptr || *cap == '\0') return threads;
  char* rest = nullptr;
  unsigned long value = std::strtoul(cap, &rest, 10);
  if (*rest != '\0' || value == 0) return threads;
  return value < threads ? uint32_t(value) : threads;
}

}  // namespace

PackOptions DefaultPackOptions() { return PackOptions{BestParse(), ThreadLimit(), 128 << 10}; }

PackResult PackStream(uint32_t n, PackInput& input, PackOutput& output, const PackOptions& options) {
  ChunkedPack pack(n, input, options);
  return pack.Run(output);
}

}  // namespace tobrak
