// PackBlock: exact blocks for hand-worked inputs, agreement of every variant with the plain search,
// round trips through the unpacker, and the size bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tobrak/pack_block.h"
#include "tobrak/pack_variants.h"
#include "tests/tobrak/reference_pack.h"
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
  const size_t sizes[] = {1,   2,   3,   9,   10,  14,   15,   30,   31,   255,  256,  257,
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
  for (const Sample& sample : Samples()) {
    Bytes expected = PackWith(tobrak_test::ReferencePackBlock, sample.input);
    for (Packer packer : Variants()) ASSERT_EQ(PackWith(packer, sample.input), expected) << sample.what;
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
