// The window lies in the input buffer, which keeps the 256 bytes before the position and is refilled behind them;
// the stream is written up to the slot of the control word being filled, which stays in the output buffer.
#include "tobrak/plain_packer.h"

#include "tobrak/plain_search.h"

namespace tobrak {
namespace {

class Stream {
public:
  Stream(ByteSink& sink, uint8_t* buffer, uint32_t size) : sink_(sink), buffer_(buffer), size_(size) {
    PutByte(0);  // the first control word's slot
    PutByte(0);
  }

  void PutBit(uint32_t bit) {
    word_ = uint16_t(word_ << 1 | bit);
    if (--bitsLeft_ != 0) return;
    StoreWord(word_);
    slot_ = made_;
    PutByte(0);
    PutByte(0);
    bitsLeft_ = 16;
  }

  void PutByte(uint8_t value) {
    if (made_ - written_ == size_) Write(slot_);
    buffer_[made_++ - written_] = value;
  }

  // The last word, its unused low bits 0, and everything written; false if a write failed.
  bool Finish() {
    if (bitsLeft_ != 16) StoreWord(uint16_t(word_ << bitsLeft_));
    Write(made_);
    return !failed_;
  }

  uint32_t Length() const { return made_; }
  bool Failed() const { return failed_; }

private:
  void StoreWord(uint16_t value) {
    buffer_[slot_ - written_] = uint8_t(value);
    buffer_[slot_ + 1 - written_] = uint8_t(value >> 8);
  }

  // Writes the bytes before upTo; those after it move to the buffer's start.
  void Write(uint32_t upTo) {
    uint32_t count = upTo - written_;
    if (count == 0) return;
    if (!failed_ && !sink_.Write(buffer_, count)) failed_ = true;
    for (uint32_t i = 0; i < made_ - upTo; ++i) buffer_[i] = buffer_[count + i];
    written_ = upTo;
  }

  ByteSink& sink_;
  uint8_t* buffer_;
  uint32_t size_;
  uint32_t written_ = 0;  // stream bytes written, the first one at buffer_[0]
  uint32_t made_ = 0;     // stream bytes made
  uint32_t slot_ = 0;     // where the control word being filled goes
  uint16_t word_ = 0;
  uint8_t bitsLeft_ = 16;
  bool failed_ = false;
};

// The search in a function of its own, so that in 16-bit code its loop keeps its values in registers.
[[gnu::noinline]] Match SearchAt(const uint8_t* window, uint32_t filled, uint32_t p) {
  return SearchOneByOne(window, filled, p);
}

}  // namespace

PackResult PackPlain(uint32_t n, ByteSource& input, ByteSink& output, PlainPackBuffers buffers) {
  Stream stream(output, buffers.output, buffers.outputSize);
  uint8_t* window = buffers.input;
  uint32_t base = 0, filled = 0;  // window[0] is input byte base; filled bytes are there
  for (uint32_t p = 0; p < n && !stream.Failed();) {
    if (p + kMaxMatch > base + filled && base + filled < n) {
      uint32_t keep = p - base > kWindow ? kWindow : p - base;
      uint32_t from = p - keep - base;
      for (uint32_t i = 0; i < filled - from; ++i) window[i] = window[from + i];
      base += from;
      filled -= from;
      uint32_t want =
          n - (base + filled) < buffers.inputSize - filled ? n - (base + filled) : buffers.inputSize - filled;
      const uint8_t* got = input.Fetch(base + filled, want, window + filled);
      if (got == nullptr) return PackResult{PackStatus::kReadFailed, 0};
      for (uint32_t i = 0; got != window + filled && i < want; ++i) window[filled + i] = got[i];
      filled += want;
    }
    Match match = SearchAt(window, filled, p - base);
    if (match.length < kMinMatch) {
      stream.PutBit(0);
      stream.PutByte(window[p - base]);
      ++p;
    } else {
      uint32_t code = match.length - kMinMatch;
      stream.PutBit(1);
      stream.PutBit(code >> 2 & 1);
      stream.PutBit(code >> 1 & 1);
      stream.PutBit(code & 1);
      stream.PutByte(uint8_t(kWindow - match.distance));
      p += match.length;
    }
  }
  if (!stream.Finish()) return PackResult{PackStatus::kWriteFailed, 0};
  return PackResult{PackStatus::kPacked, stream.Length()};
}

}  // namespace tobrak
