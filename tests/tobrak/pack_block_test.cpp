// PackBlock: exact blocks for hand-worked inputs, agreement of every variant, thread count and chunk size
// with the plain search, round trips through the unpacker, and the size bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "programs/tobrak/thread_cap.h"
#include "tobrak/pack_block.h"
#include "tobrak/pack_variants.h"
#include "tobrak/plain_packer.h"
#include "tests/tobrak/reference_pack.h"
#include "tobrak/stream_packer.h"
#include "tests/tobrak/test_data.h"
#include "tobrak/unpack_block.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Packer = uint32_t (*)(uint32_t, const uint8_t*, uint8_t*);

Bytes PackWith(Packer packer, const Bytes& input) {
  Bytes area(tobrak::PackedBlockBound(input.size()));
  uint32_t packedLength = packer(uint32_t(input.size()), input.data(), area.data());
  EXPECT_LE(packedLength + 8, area.size());
  area.resize(packedLength + 8);
  return area;
}

Bytes Pack(const Bytes& input) { return PackWith(tobrak::PackBlock, input); }

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Up to 256 different bytes (7 is odd, so i * 7 + 1 runs through every byte value).
Bytes Distinct(size_t count) {
  Bytes bytes;
  for (size_t i = 0; i < count; ++i) bytes.push_back(uint8_t(i * 7 + 1));
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Block(uint32_t packedLength, uint32_t unpackedLength, const Bytes& stream) {
  Bytes block;
  for (int i = 0; i < 4; ++i) block.push_back(uint8_t(packedLength >> 8 * i));
  for (int i = 0; i < 4; ++i) block.push_back(uint8_t(unpackedLength >> 8 * i));
  return Concat(block, stream);
}

std::vector<Packer> Variants() {
  std::vector<Packer> variants = {tobrak::PackBlock, tobrak::PackBlockPortable};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) variants.push_back(tobrak::PackBlockAvx2);
#endif
  return variants;
}

std::vector<tobrak::ParseFunction> Parses() {
  std::vector<tobrak::ParseFunction> parses = {tobrak::ParsePortable};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) parses.push_back(tobrak::ParseAvx2);
#endif
  return parses;
}

constexpr double kSpreadAtOnce = std::numeric_limits<double>::infinity();

// Every parse variant on 1, 2, 3 and many threads, all working from the second chunk on, with chunks of
// each of the sizes.
std::vector<tobrak::PackOptions> Setups(const std::vector<uint32_t>& chunkSizes) {
  std::vector<tobrak::PackOptions> setups;
  for (tobrak::ParseFunction parse : Parses())
    for (uint32_t threads : {1u, 2u, 3u, 16u})
      for (uint32_t chunkSize : chunkSizes)
        setups.push_back(tobrak::PackOptions{parse, threads, chunkSize, kSpreadAtOnce});
  return setups;
}

Bytes PackWithOptions(const Bytes& input, const tobrak::PackOptions& options) {
  Bytes area(tobrak::PackedBlockBound(input.size()));
  uint32_t packedLength = tobrak::PackBlockWith(uint32_t(input.size()), input.data(), area.data(), options);
  EXPECT_LE(packedLength + 8, area.size());
  area.resize(packedLength + 8);
  return area;
}

std::string Describe(const tobrak::PackOptions& options) {
  return std::string(options.parse == tobrak::ParsePortable ? "portable" : "avx2") + ", " +
         std::to_string(options.threads) + " threads, chunks of " + std::to_string(options.chunkSize);
}

struct ExactCase {
  const char* what;
  Bytes input;
  Bytes block;
};

TEST(PackBlock, GivesTheExactBlocksOfHandWorkedInputs) {
  Bytes sixteen = Distinct(16);
  Bytes seventeen = Distinct(17);
  Bytes stream16 = Concat(Concat(Bytes{0, 0}, Bytes(sixteen.begin(), sixteen.begin() + 15)), Bytes{0, 0, sixteen[15]});
  Bytes stream17 = Concat(Concat(Bytes{0, 0}, Bytes(seventeen.begin(), seventeen.begin() + 15)),
                          Bytes{0, 0, seventeen[15], seventeen[16]});
  // 256 different literals fill sixteen words exactly; then the match 1 000 at distance 256 (byte 00),
  // whose bits stand in the top of the seventeenth word.
  Bytes window = Distinct(256);
  Bytes farMatch = Concat(window, {window[0], window[1]});
  Bytes farStream{0, 0};
  for (int word = 0; word < 16; ++word) {
    farStream.insert(farStream.end(), window.begin() + 16 * word, window.begin() + 16 * word + 15);
    farStream.insert(farStream.end(), {0, uint8_t(word == 15 ? 0x80 : 0)});
    farStream.push_back(window[16 * word + 15]);
  }
  farStream.push_back(0x00);
  Bytes boundCase = Concat(Distinct(12), Bytes{1, 8});
  Bytes boundStream = Concat(Concat(Bytes{0x08, 0x00}, Distinct(12)), Bytes{0, 0, 0xF4});
  std::vector<ExactCase> cases = {
      {"abababab", Of("abababab"), Block(5, 8, {0x00, 0x30, 'a', 'b', 0xFE})},
      {"sixteen different bytes", sixteen, Block(20, 16, stream16)},
      {"seventeen different bytes", seventeen, Block(21, 17, stream17)},
      {"empty input", {}, Block(2, 0, {0, 0})},
      {"run of ten: literal, then 9 at distance 1", Bytes(10, 'z'), Block(4, 10, {0x00, 0x78, 'z', 0xFF})},
      {"equal lengths: the farther match wins", Of("abcdabefab"),
       Block(10, 10, {0x20, 0x08, 'a', 'b', 'c', 'd', 0xFC, 'e', 'f', 0xF8})},
      {"match cut at the end of the input", Of("abcabc"), Block(6, 6, {0x00, 0x12, 'a', 'b', 'c', 0xFD})},
      {"match of length 1 is a literal", Of("abca"), Block(6, 4, {0x00, 0x00, 'a', 'b', 'c', 'a'})},
      {"distance 256 from position 256 on", farMatch, Block(uint32_t(farStream.size()), 258, farStream)},
      {"n mod 16 = 14 reaches the bound", boundCase, Block(17, 14, boundStream)},
  };
  for (const ExactCase& c : cases) {
    for (Packer packer : Variants()) EXPECT_EQ(PackWith(packer, c.input), c.block) << c.what;
    EXPECT_EQ(PackWith(tobrak_test::ReferencePackBlock, c.input), c.block) << c.what;
  }
  EXPECT_EQ(Pack(boundCase).size(), tobrak::PackedBlockBound(14));
}

TEST(PackBlock, OnlyDistancesUpToThePositionAreTriedBeforePosition256) {
  // At p = 255 the farthest candidate is position 0 (distance 255, byte 01); distance 256 would reach
  // before the input.
  Bytes different = Distinct(255);
  Bytes input = Concat(different, {different[0], different[1]});
  Bytes block = Pack(input);
  EXPECT_EQ(block.back(), 0x01);
  EXPECT_EQ(block, PackWith(tobrak_test::ReferencePackBlock, input));
}

struct Sample {
  std::string what;
  Bytes input;
};

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  const size_t sizes[] = {1,   2,   3,   9,   10,  14,  15,  30,   31,   255,  256,  257,
                          258, 264, 265, 266, 267, 270, 511, 1000, 4094, 4095, 65535};
  uint32_t seed = 1;
  for (size_t size : sizes) {
    samples.push_back({"random " + std::to_string(size), tobrak_test::RandomBytes(size, seed++)});
    samples.push_back({"text " + std::to_string(size), tobrak_test::Text(size, seed++)});
    samples.push_back({"two letters " + std::to_string(size), tobrak_test::SmallAlphabet(size, 2, seed++)});
    samples.push_back({"four letters " + std::to_string(size), tobrak_test::SmallAlphabet(size, 4, seed++)});
    samples.push_back({"runs " + std::to_string(size), tobrak_test::Runs(size, seed++)});
  }
  samples.push_back({"text 100000", tobrak_test::Text(100000, 99)});
  samples.push_back({"random 100014", tobrak_test::RandomBytes(100014, 98)});
  samples.push_back({"sixteen letters 100015", tobrak_test::SmallAlphabet(100015, 16, 97)});
  samples.push_back({"zeros 70000", Bytes(70000, 0)});
  return samples;
}

TEST(PackBlock, EveryVariantAgreesWithThePlainSearchAndRoundTrips) {
  std::vector<tobrak::PackOptions> setups = Setups({300, 4096});
  for (const Sample& sample : Samples()) {
    Bytes expected = PackWith(tobrak_test::ReferencePackBlock, sample.input);
    for (Packer packer : Variants()) ASSERT_EQ(PackWith(packer, sample.input), expected) << sample.what;
    for (const tobrak::PackOptions& options : setups)
      ASSERT_EQ(PackWithOptions(sample.input, options), expected) << sample.what << ", " << Describe(options);
    EXPECT_LE(expected.size(), tobrak::PackedBlockBound(sample.input.size())) << sample.what;
    Bytes unpacked;
    ASSERT_TRUE(tobrak::UnpackBlock(expected.data(), expected.size(), &unpacked)) << sample.what;
    EXPECT_EQ(unpacked, sample.input) << sample.what;
  }
}

TEST(PackBlock, MatchesOfEveryLengthAndDistanceNearTheEndAgreeWithThePlainSearch) {
  // A copy of `length` bytes from `distance` back, after `lead` different bytes, with `tail` more bytes
  // behind it: the match lies wholly inside the vector search, straddles its last position, or is cut
  // by the end of the input.
  const uint32_t distances[] = {1, 2, 3, 8, 9, 10, 64, 65, 128, 200, 255, 256};
  for (uint32_t distance : distances) {
    for (uint32_t length = 2; length <= 10; ++length) {
      for (uint32_t tail = 0; tail <= 12; ++tail) {
        for (uint32_t lead : {256u, 300u}) {
          Bytes input = tobrak_test::RandomBytes(lead, distance * 100 + length);
          for (uint32_t i = 0; i < length; ++i) input.push_back(input[input.size() - distance]);
          // The tail either goes on copying, so that the end of the input cuts the match, or is new.
          Bytes copied = input;
          for (uint32_t i = 0; i < tail; ++i) copied.push_back(copied[copied.size() - distance]);
          Bytes fresh = Concat(input, tobrak_test::SmallAlphabet(tail, 3, tail + 1));
          for (const Bytes& sample : {copied, fresh}) {
            Bytes expected = PackWith(tobrak_test::ReferencePackBlock, sample);
            for (Packer packer : Variants())
              ASSERT_EQ(PackWith(packer, sample), expected)
                  << "distance " << distance << " length " << length << " tail " << tail << " lead " << lead;
          }
        }
      }
    }
  }
}

TEST(PackBlock, RunsOfOneByteAgreeWithThePlainSearchWhereTheyBeginAndEnd) {
  // A run of `length` bytes x, behind a group of x's `gap` bytes before it (9 or more in a row are as long
  // a match as the run gives, so the run's own items no longer hold) and followed by a run of another
  // byte: the items at a run's end, at the first byte of the next, and inside the first 256 of a run.
  for (uint32_t group : {0u, 8u, 9u, 12u})
    for (uint32_t gap : {1u, 2u, 100u, 238u, 247u, 260u})
      for (uint32_t length : {9u, 10u, 18u, 100u, 255u, 256u, 257u, 600u})
        for (uint32_t next : {0u, 9u, 300u}) {
          const uint8_t x = 0x41, y = 0x42;
          Bytes input = tobrak_test::SmallAlphabet(300, 16, group + gap + length);
          input.insert(input.end(), group, x);
          input.insert(input.end(), gap, 0x30);
          input.insert(input.end(), length, x);
          input.insert(input.end(), next, y);
          input = Concat(input, tobrak_test::SmallAlphabet(20, 16, next));
          Bytes expected = PackWith(tobrak_test::ReferencePackBlock, input);
          for (Packer packer : Variants())
            ASSERT_EQ(PackWith(packer, input), expected)
                << "group " << group << " gap " << gap << " length " << length << " next " << next;
        }
}

// `block` repeated to size bytes.
Bytes Periodic(const Bytes& block, size_t size) {
  Bytes bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.resize(size);
  return bytes;
}

TEST(PackBlock, ChunksParsedApartGiveThePlainSearchBytesWhereverTheirParsesMeet) {
  // Zeros and data of period 256 are all 9-byte matches at distance 256, so a chunk's own parse is out of
  // step with the real one to its end and never meets it; period 100 never meets either, with matches at
  // distance 200. Long runs meet where a run ends. Data of the chunk's period gives every chunk the same
  // bytes. In text, matches cross most chunk boundaries. Chunks of 1 to 10 bytes hold no item or too few
  // bits to complete a control word.
  struct SeamCase {
    const char* what;
    Bytes input;
    std::vector<uint32_t> chunkSizes;
  };
  Bytes noisy = Periodic(tobrak_test::RandomBytes(256, 3), 30000);
  for (size_t i = 5000; i < noisy.size(); i += 7919) noisy[i] ^= 0x5A;
  std::vector<SeamCase> cases = {
      {"zeros", Bytes(20000, 0), {100, 257, 1000, 4096}},
      {"period 256 with a changed byte now and then", noisy, {100, 1000, 4096}},
      {"period 100", Periodic(tobrak_test::RandomBytes(100, 4), 20000), {100, 999, 4096}},
      {"long runs", tobrak_test::LongRuns(40000, 2000, 5), {100, 1000, 4096}},
      {"text", tobrak_test::Text(30000, 6), {100, 1000, 4096}},
      {"short text in tiny chunks", tobrak_test::Text(700, 7), {1, 2, 3, 9, 10}},
      {"zeros in tiny chunks", Bytes(600, 0), {1, 4, 9, 17}},
  };
  for (uint32_t period : {300u, 1000u, 4096u})
    cases.push_back({"period of the chunk size", Periodic(tobrak_test::Text(period, period), 30000), {period}});
  for (const SeamCase& c : cases) {
    Bytes expected = PackWith(tobrak_test::ReferencePackBlock, c.input);
    for (const tobrak::PackOptions& options : Setups(c.chunkSizes))
      ASSERT_EQ(PackWithOptions(c.input, options), expected) << c.what << ", " << Describe(options);
  }
}

TEST(PackBlock, MatchesAmongRandomBytesAgreeWithThePlainSearch) {
  // Where nearly every item is a literal the parse walks chains of byte pairs instead of making rows: copies
  // of every length at distances around the window's edge among random bytes, a stretch of few letters where
  // the chains grow long and text where matches are common (the rows take over), then random bytes again.
  Bytes input = tobrak_test::RandomBytes(40000, 41);
  uint32_t seed = 42;
  for (uint32_t distance : {1u, 2u, 7u, 100u, 255u, 256u, 257u, 300u})
    for (uint32_t length = 2; length <= 11; ++length) {
      input = Concat(input, tobrak_test::RandomBytes(300 + length, seed++));
      for (uint32_t i = 0; i < length; ++i) input.push_back(input[input.size() - distance]);
    }
  input = Concat(input, tobrak_test::SmallAlphabet(3000, 3, seed++));
  input = Concat(input, tobrak_test::RandomBytes(40000, seed++));
  input = Concat(input, tobrak_test::Text(3000, seed++));
  input = Concat(input, tobrak_test::RandomBytes(40000, seed++));
  Bytes expected = PackWith(tobrak_test::ReferencePackBlock, input);
  for (Packer packer : Variants()) EXPECT_EQ(PackWith(packer, input), expected);
  for (tobrak::ParseFunction parse : Parses())
    for (uint32_t threads : {1u, 3u})
      for (uint32_t chunkSize : {50000u, 70001u, 1u << 20})
        EXPECT_EQ(PackWithOptions(input, tobrak::PackOptions{parse, threads, chunkSize, kSpreadAtOnce}), expected)
            << Describe(tobrak::PackOptions{parse, threads, chunkSize, kSpreadAtOnce});
}

TEST(PackBlock, TheOtherThreadsJoinInWhenAChunkParsesSlowly) {
  // Zeros parse at several GB/s, text far slower: with the usual threshold the calling thread packs the
  // zeros alone and the others join in at the text. 0 keeps it alone, infinity brings them in at once.
  Bytes input = Concat(Bytes(600000, 0), tobrak_test::Text(400000, 31));
  Bytes expected = PackWith(tobrak_test::ReferencePackBlock, input);
  for (double quickParse : {0.0, 1e9, kSpreadAtOnce})
    for (uint32_t threads : {2u, 16u})
      EXPECT_EQ(PackWithOptions(input, tobrak::PackOptions{tobrak::BestParse(), threads, 65536, quickParse}), expected)
          << quickParse << ", " << threads << " threads";
}

TEST(PackBlock, RandomDataPastTheOldOutputAreaStaysWithinTheBound) {
  // 8 + n + 2 * (n / 16 + 1) exceeds n + 10000 once n passes 79,919.
  Bytes input = tobrak_test::RandomBytes(200000, 5);
  Bytes block = Pack(input);
  EXPECT_GT(block.size(), input.size() + 10000);
  EXPECT_LE(block.size(), tobrak::PackedBlockBound(input.size()));
  Bytes unpacked;
  ASSERT_TRUE(tobrak::UnpackBlock(block.data(), block.size(), &unpacked));
  EXPECT_EQ(unpacked, input);
}

TEST(PackBlock, SeveralMegabytesMatchThePlainSearch) {
  Bytes text = tobrak_test::Text(3 << 20, 11);
  Bytes block = Pack(text);
  EXPECT_EQ(block, PackWith(tobrak_test::ReferencePackBlock, text));
  Bytes unpacked;
  ASSERT_TRUE(tobrak::UnpackBlock(block.data(), block.size(), &unpacked));
  EXPECT_EQ(unpacked, text);
}

}  // namespace

namespace {

// Input from memory that records how it is read, and can fail from an offset on.
class RecordingInput : public tobrak::PackInput {
public:
  RecordingInput(const Bytes& bytes, uint64_t failFrom, const size_t& written)
      : bytes_(bytes), failFrom_(failFrom), written_(written) {}
  const uint8_t* Fetch(uint64_t offset, uint32_t size, uint8_t* buffer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    largest_ = std::max<size_t>(largest_, size);
    if (offset + size > failFrom_) return nullptr;
    if (offset + size == bytes_.size()) writtenBeforeTheEnd_ = written_;
    std::copy(bytes_.begin() + long(offset), bytes_.begin() + long(offset + size), buffer);
    return buffer;
  }
  size_t largest_ = 0;
  size_t writtenBeforeTheEnd_ = 0;  // stream bytes written when the end of the input was read

private:
  std::mutex mutex_;
  const Bytes& bytes_;
  uint64_t failFrom_;
  const size_t& written_;
};

class CollectingOutput : public tobrak::PackOutput {
public:
  explicit CollectingOutput(size_t failAfter) : failAfter_(failAfter) {}
  bool Write(const uint8_t* bytes, size_t size) override {
    if (stream_.size() + size > failAfter_) return false;
    stream_.insert(stream_.end(), bytes, bytes + size);
    written_ = stream_.size();
    return true;
  }
  Bytes stream_;
  size_t written_ = 0;

private:
  size_t failAfter_;
};

TEST(PackStream, ReadsInPiecesWritesAsItGoesAndReportsFailures) {
  Bytes input = tobrak_test::Text(300000, 21);
  Bytes block = PackWith(tobrak_test::ReferencePackBlock, input);
  Bytes stream(block.begin() + 8, block.end());
  struct Case {
    const char* what;
    uint64_t failReadFrom;
    size_t failWriteAfter;
    tobrak::PackStatus status;
  };
  const Case cases[] = {
      {"packs", UINT64_MAX, SIZE_MAX, tobrak::PackStatus::kPacked},
      {"input unreadable from the middle", 150000, SIZE_MAX, tobrak::PackStatus::kReadFailed},
      {"output full early", UINT64_MAX, 1000, tobrak::PackStatus::kWriteFailed},
  };
  for (const Case& c : cases) {
    for (uint32_t threads : {1u, 3u}) {
      CollectingOutput output(c.failWriteAfter);
      RecordingInput in(input, c.failReadFrom, output.written_);
      tobrak::PackOptions options{tobrak::ParsePortable, threads, 8192, kSpreadAtOnce};
      tobrak::PackResult result = tobrak::PackStream(uint32_t(input.size()), in, output, options);
      EXPECT_EQ(result.status, c.status) << c.what << ", " << threads << " threads";
      EXPECT_LE(in.largest_, 8192u + 512u) << c.what;
      if (c.status != tobrak::PackStatus::kPacked) continue;
      EXPECT_EQ(result.packedLength, stream.size());
      EXPECT_EQ(output.stream_, stream) << threads << " threads";
      EXPECT_GT(in.writtenBeforeTheEnd_, 100000u) << threads << " threads";
    }
    // The plain packer, as TOBRAK.EXE gives it its buffers (the window and 4 KB ahead, 2 KB of stream), and as
    // small as it takes them.
    for (uint32_t ahead : {4096u, tobrak::kPlainInputLeast - 256}) {
      CollectingOutput output(c.failWriteAfter);
      RecordingInput in(input, c.failReadFrom, output.written_);
      Bytes window(256 + ahead), buffer(ahead / 2);
      tobrak::PackResult result = tobrak::PackPlain(
          uint32_t(input.size()), in, output,
          tobrak::PlainPackBuffers{window.data(), uint32_t(window.size()), buffer.data(), uint32_t(buffer.size())});
      EXPECT_EQ(result.status, c.status) << c.what << ", plain, " << ahead << " bytes ahead";
      EXPECT_LE(in.largest_, window.size()) << c.what;
      if (c.status != tobrak::PackStatus::kPacked) continue;
      EXPECT_EQ(result.packedLength, stream.size());
      EXPECT_EQ(output.stream_, stream) << "plain, " << ahead << " bytes ahead";
      EXPECT_GT(in.writtenBeforeTheEnd_, 100000u) << "plain, " << ahead << " bytes ahead";
    }
  }
}

TEST(TobrakThreads, CapsTheThreadCountWhenAPositiveNumber) {
  struct Case {
    const char* value;
    uint32_t threads;
  };
  const Case cases[] = {{nullptr, 6},  {"", 6},  {"1", 1},   {"2", 2},  {"6", 6},
                        {"100000", 6}, {"0", 6}, {"two", 6}, {"3x", 6}, {"-1", 6}};
  for (const Case& c : cases) EXPECT_EQ(tobrak::CapThreads(6, c.value), c.threads) << (c.value ? c.value : "unset");
}

}  // namespace
