// Chunks parsed on several threads, each from its own start. Then, in order, each seam is repaired by
// parsing again from where the previous chunk's items really end until the two parses meet on an item start
// (the parse from an item start depends only on the data, so from there on they agree); that fixes where the
// chunk's flag bits fall in the control words, and the chunk is coded. The coded chunks are joined in order
// and written.
#include "tobrak/stream_packer.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tobrak/pack_processors.h"
#include "tobrak/pack_variants.h"
#include "tobrak/stream_coder.h"

namespace tobrak {
namespace {

constexpr uint32_t kContext = 256;     // input a chunk holds before its part (the window) and after it
constexpr uint32_t kFirstRepair = 32;  // positions parsed again before the first look for a meeting
constexpr size_t kCarry = 2;           // a coded chunk starts with the word for the slot left open before it
constexpr uint32_t kSpareSlots = 4;    // chunks that may wait to be joined while every thread parses

// The processor time the calling thread has used.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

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
  uint32_t parseFrom = 0;  // where the parse starts: the chunk's start, or where the items before it end
  // Whether the parse is timed, and then whether it ran faster than quickParse, and whether slower than a
  // quarter of it.
  bool timed = false;
  bool quick = true, slow = false;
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
      : n_(n),
        input_(input),
        parse_(options.parse),
        chunkSize_(std::max<uint32_t>(options.chunkSize, 1)),
        quickParse_(options.quickParse) {
    chunkCount_ = n == 0 ? 0 : (n - 1) / chunkSize_ + 1;
    threads_ = std::min(std::max<uint32_t>(options.threads, 1), std::max<uint32_t>(chunkCount_, 1));
    capacity_ = std::min(chunkSize_, n);
    slots_.resize(threads_ == 1 ? 1 : size_t(threads_) + kSpareSlots);
    Allocate(slots_[0]);
    parsed_.assign(slots_.size(), UINT32_MAX);
    workers_.reserve(threads_);
    coded_.assign(slots_.size(), UINT32_MAX);
  }

  ~ChunkedPack() { StopWorkers(); }

  // The calling thread works alone while chunks parse quickly, and is joined by the other threads when one
  // does not: for zeros, which parse at several GB/s, the hand-offs between threads would cost more than
  // they save. Throws std::bad_alloc when memory runs out in any thread.
  PackResult Run(PackOutput& output) {
    join_.reset(new StreamJoin(output));
    Work();
    StopWorkers();
    if (outOfMemory_) throw std::bad_alloc();
    if (status_ != PackStatus::kPacked) return PackResult{status_, 0};
    if (!join_->Finish(LastWord(pending_, used_))) return PackResult{PackStatus::kWriteFailed, 0};
    return PackResult{PackStatus::kPacked, join_->Written()};
  }

private:
  // While the calling thread works alone, each chunk is joined before the next is parsed, so all go in the
  // first slot; the others are taken in turn from the chunk whose parse brought the other threads in.
  size_t SlotIndex(uint32_t k) const { return k < spreadFrom_ ? 0 : (k - spreadFrom_) % slots_.size(); }
  Chunk& Slot(uint32_t k) { return slots_[SlotIndex(k)]; }

  // A slot's buffers, made when it is first used: memory taken is dear next to parsing zeros.
  void Allocate(Chunk& chunk) const {
    chunk.buffer.reset(new uint8_t[capacity_ + 2 * kContext]);
    chunk.codes.reset(new uint8_t[capacity_ + kItemSlack]);
    chunk.bytes.reset(new uint8_t[capacity_ + kItemSlack]);
    chunk.coded.reset(new uint8_t[kCarry + CodedRoom(capacity_)]);
  }
  uint32_t StartOf(uint32_t k) const { return uint32_t(uint64_t(k) * chunkSize_); }

  // Reads chunk k and parses it from position from (at least its start). The parse alone is timed, in the
  // thread's processor time: reading into buffers not yet touched is slow for the first chunks whatever
  // their data, and on a busy machine the thread may wait for a processor in the middle of a chunk.
  void Load(Chunk& chunk, uint32_t k, uint32_t from) {
    if (chunk.coded == nullptr) Allocate(chunk);
    uint32_t start = StartOf(k);
    uint32_t stop = uint32_t(std::min<uint64_t>(n_, uint64_t(start) + chunkSize_));
    chunk.base = start >= kContext ? start - kContext : 0;
    chunk.length = uint32_t(std::min<uint64_t>(n_, uint64_t(stop) + kContext)) - chunk.base;
    chunk.in = input_.Fetch(chunk.base, chunk.length, chunk.buffer.get());
    if (chunk.in == nullptr) return;
    chunk.stop = stop - chunk.base;
    chunk.from = std::max(from, start) - chunk.base;
    ItemCursor items{chunk.codes.get(), chunk.bytes.get()};
    double parseStart = chunk.timed ? ThreadSeconds() : 0;
    chunk.end = parse_(chunk.in, chunk.length, chunk.from, chunk.stop, &items);
    double seconds = chunk.timed ? ThreadSeconds() - parseStart : 0;
    double parsed = double(chunk.stop - chunk.from);
    chunk.quick = !chunk.timed || seconds * quickParse_ < parsed;
    chunk.slow = chunk.timed && !(seconds * quickParse_ < 4 * parsed);
    chunk.count = size_t(items.codes - chunk.codes.get());
    chunk.bits = FlagBits(chunk.codes.get(), chunk.count);
  }

  // The chunk's own items, walked in step with the items parsed again at its seam.
  struct OwnItems {
    const uint8_t* codes;
    const uint8_t* bytes;
    size_t count;
    size_t j;  // the first own item that starts at q or after it
    uint32_t q;
    uint64_t bitsBefore;  // the flag bits of the own items before j

    // Moves on to the first own item that starts at x or after it; true if one starts at x.
    bool Reach(uint32_t x) {
      while (j < count && q < x) {
        bitsBefore += 1 + 3 * (codes[j] != 0);
        q += ItemLength(codes[j++]);
      }
      return q == x;
    }

    bool FarthestLongest(size_t i) const { return codes[i] == kFarthestLongest && bytes[i] == 0; }

    // Where the run of own items of 9 bytes at distance 256 that takes in item j - 1 ends, which shows that
    // the bytes before it from the start of j - 1 on repeat at distance 256; q if there is none.
    uint32_t RunEnd() const {
      if (j == 0 || !FarthestLongest(j - 1)) return q;
      size_t i = j;
      while (i < count && FarthestLongest(i)) ++i;
      return q + kFarthestLongestLength * uint32_t(i - j);
    }

    // Moves on past the run that ends at end, to the item that starts there.
    void SkipRun(uint32_t end) {
      size_t items = (end - q) / kFarthestLongestLength;
      j += items;
      bitsBefore += 4 * uint64_t(items);
      q = end;
    }
  };

  // Fixes which items the chunk codes, given that the items before it end at end_: parses again from there
  // in growing windows until a new item starts where one of the chunk's own does. Where the chunk's own
  // items show a stretch that repeats at distance 256, the new items inside it follow without a parse.
  // Then sets end_ and the state the chunk's coding starts in.
  void Repair(Chunk& chunk) {
    OwnItems own{chunk.codes.get(), chunk.bytes.get(), chunk.count, 0, chunk.from, 0};
    uint32_t r = end_ - chunk.base;
    size_t repaired = 0;  // items parsed again
    bool met = own.Reach(r);
    uint64_t window = kFirstRepair;
    while (!met && r < chunk.stop) {
      uint32_t runEnd = own.RunEnd();
      uint32_t windowStop = uint32_t(std::min<uint64_t>(chunk.stop, r + window));
      if (runEnd < r + kFarthestLongestLength) window *= 2;
      uint32_t room = runEnd < r + kFarthestLongestLength ? windowStop - r : (chunk.stop - r) / 9 + 1;
      ReserveRepairs(chunk, repaired + room + kItemSlack);
      if (runEnd >= r + kFarthestLongestLength) {
        uint32_t count = std::min((runEnd - r) / kFarthestLongestLength,
                                  (chunk.stop - r + kFarthestLongestLength - 1) / kFarthestLongestLength);
        std::fill_n(chunk.repairCodes.data() + repaired, count, kFarthestLongest);
        std::fill_n(chunk.repairBytes.data() + repaired, count, uint8_t(0));
        repaired += count;
        r += kFarthestLongestLength * count;
        if (r + kFarthestLongestLength > runEnd) own.SkipRun(runEnd);
        met = own.Reach(r);
        continue;
      }
      ItemCursor items{chunk.repairCodes.data() + repaired, chunk.repairBytes.data() + repaired};
      uint32_t windowEnd = parse_(chunk.in, chunk.length, r, windowStop, &items);
      size_t parsed = size_t(items.codes - chunk.repairCodes.data());
      uint32_t x = r;
      for (; repaired < parsed && !met; ++repaired) {
        met = own.Reach(x);
        if (met) break;
        x += ItemLength(chunk.repairCodes[repaired]);
      }
      r = met ? x : windowEnd;
    }
    chunk.repaired = repaired;
    chunk.first = met ? own.j : chunk.count;
    uint64_t ownBits = met ? chunk.bits - own.bitsBefore : 0;
    chunk.bits = FlagBits(chunk.repairCodes.data(), repaired) + ownBits;
    end_ = (met ? chunk.end : r) + chunk.base;
    chunk.coder = CoderState{pending_, used_, 0, kCarry};
    pending_ = LastFlagBits(pending_, chunk.repairCodes.data(), repaired);
    pending_ = LastFlagBits(pending_, chunk.codes.get() + chunk.first, chunk.count - chunk.first);
    used_ = uint32_t((used_ + chunk.bits) & 15);
  }

  static void ReserveRepairs(Chunk& chunk, size_t need) {
    if (chunk.repairCodes.size() >= need) return;
    chunk.repairCodes.resize(std::max(need, 2 * chunk.repairCodes.size()));
    chunk.repairBytes.resize(chunk.repairCodes.size());
  }

  void Code(Chunk& chunk) {
    uint8_t* coded = chunk.coded.get();
    CodeItems(chunk.coder, chunk.repairCodes.data(), chunk.repairBytes.data(), chunk.repaired, coded);
    CodeItems(chunk.coder, chunk.codes.get() + chunk.first, chunk.bytes.get() + chunk.first, chunk.count - chunk.first,
              coded);
  }

  enum class Task { kStop, kRepair, kJoin, kCode, kParse };
  enum class Outcome { kDone, kFailed, kOutOfMemory };

  // Every thread takes the next task, first the steps that must go in order: repairing the next seam (and
  // then coding that chunk), or joining the next coded chunk; else parsing the next chunk while fewer than
  // the slots are waiting to be joined. While the calling thread works alone, a chunk is parsed from where
  // the items before it end, so its seam needs no repair.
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
      WakeForFreeTask();
      lock.unlock();
      Outcome outcome = Perform(task, k);
      lock.lock();
      bool alone = !spread_;
      Complete(task, k, outcome);
      if (alone && spread_) StartOthers(lock);
      if (task == Task::kRepair && outcome == Outcome::kDone) {
        // The thread that repaired a seam codes the chunk, while another may repair the next seam.
        WakeForFreeTask();
        lock.unlock();
        outcome = Perform(Task::kCode, k);
        lock.lock();
        Complete(Task::kCode, k, outcome);
      }
      if (Finished()) work_.notify_all();
    }
  }

  // A sleeping thread is woken only for a task that is free now: waking threads is dear.
  void WakeForFreeTask() {
    if (idle_ > 0 && Next(nullptr) != Task::kStop) work_.notify_one();
  }

  bool Finished() const {
    return stopping_ || status_ != PackStatus::kPacked || outOfMemory_ || joined_ == chunkCount_;
  }

  // Takes a task (or only names it, when k is nullptr), or kStop if there is none now.
  Task Next(uint32_t* k) {
    if (Finished()) return Task::kStop;
    if (!repairing_ && repaired_ < chunkCount_ && parsed_[SlotIndex(repaired_)] == repaired_)
      return Take(Task::kRepair, repaired_, k, &repairing_);
    if (!joining_ && joined_ < repaired_ && coded_[SlotIndex(joined_)] == joined_)
      return Take(Task::kJoin, joined_, k, &joining_);
    if (next_ < chunkCount_ && next_ < joined_ + slots_.size() && (spread_ || next_ == repaired_)) {
      if (k != nullptr) {
        Slot(next_).parseFrom = spread_ ? StartOf(next_) : end_;
        Slot(next_).timed = !spread_ && threads_ > 1;
      }
      return Take(Task::kParse, next_, k, nullptr);
    }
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
      case Task::kParse: Load(chunk, k, chunk.parseFrom); break;
      case Task::kRepair:
        if (chunk.in == nullptr) return Outcome::kFailed;
        Repair(chunk);
        break;
      case Task::kCode: Code(chunk); break;
      case Task::kJoin:
        if (!join_->Add(chunk)) return Outcome::kFailed;
        break;
      case Task::kStop: break;
      }
    } catch (const std::bad_alloc&) {
      return Outcome::kOutOfMemory;
    }
    return Outcome::kDone;
  }

  void Complete(Task task, uint32_t k, Outcome outcome) {
    if (task == Task::kParse) parsed_[SlotIndex(k)] = k;
    if (task == Task::kParse && Slot(k).timed) {
      // One chunk that seems a little slow may only have been interrupted: the others join in after two
      // such chunks in a row, or one far too slow.
      slowChunks_ = Slot(k).quick ? 0 : slowChunks_ + 1;
      if (!spread_ && (Slot(k).slow || slowChunks_ >= 2)) {
        spread_ = true;
        spreadFrom_ = k;
      }
    }
    if (task == Task::kRepair) {
      repairing_ = false;
      repaired_ = k + 1;
      if (outcome == Outcome::kFailed) status_ = PackStatus::kReadFailed;
    }
    if (task == Task::kCode) coded_[SlotIndex(k)] = k;
    if (task == Task::kJoin) {
      joining_ = false;
      joined_ = k + 1;
      if (outcome == Outcome::kFailed) status_ = PackStatus::kWriteFailed;
    }
    outOfMemory_ = outOfMemory_ || outcome == Outcome::kOutOfMemory;
  }

  // Starts the other threads, outside the lock, so that the first can work while the rest start; from now
  // on chunks are parsed ahead, each from its own start.
  void StartOthers(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    try {
      for (uint32_t i = 1; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // With the threads there are, the work goes on.
    }
    lock.lock();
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
  double quickParse_;
  uint32_t chunkCount_ = 0;
  uint32_t threads_ = 1;
  uint32_t capacity_ = 0;  // input bytes a slot holds besides its context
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
  uint32_t repaired_ = 0;                 // chunks whose seams are repaired
  uint32_t joined_ = 0;
  bool repairing_ = false, joining_ = false;
  bool spread_ = false;               // the other threads are working
  uint32_t slowChunks_ = 0;           // chunks in a row the calling thread parsed slower than quickParse
  uint32_t spreadFrom_ = UINT32_MAX;  // the chunk whose parse brought the other threads in
  uint32_t idle_ = 0;                 // threads waiting for a task
  bool stopping_ = false;
  bool outOfMemory_ = false;
  PackStatus status_ = PackStatus::kPacked;
};

}  // namespace

PackOptions DefaultPackOptions() { return PackOptions{BestParse(), UsableProcessors(), 128 << 10, 1e9}; }

PackResult PackStream(uint32_t n, PackInput& input, PackOutput& output, const PackOptions& options) {
  ChunkedPack pack(n, input, options);
  return pack.Run(output);
}

}  // namespace tobrak
