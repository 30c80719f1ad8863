// UnpackBlock on damaged blocks: every way a block can lie about itself is refused, not overrun.
#include <gtest/gtest.h>

#include <vector>

#include "tobrak/unpack_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DamagedCase {
  const char* what;
  Bytes block;
};

TEST(UnpackBlock, RefusesDamagedBlocks) {
  // The two good blocks below fix the layout: four bytes of stream length, four of output length,
  // low byte first, then the stream. Each case bends one of these. The second announces a stream
  // of 6 where only 5 bytes follow the eight-byte header.
  std::vector<DamagedCase> cases = {
      {"shorter than its header", {5, 0, 0, 0, 8}},
      {"stream longer than the block", {6, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE}},
      {"more output than the stream can code", {5, 0, 0, 0, 46, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE}},
      {"stream ends before the output is complete", {5, 0, 0, 0, 9, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE}},
      {"match reaching before the output", {4, 0, 0, 0, 3, 0, 0, 0, 0x00, 0x40, 'a', 0xFE}},
      {"match running past the announced length", {5, 0, 0, 0, 5, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE}},
      {"no room for the first control word", {1, 0, 0, 0, 0, 0, 0, 0, 0x00}},
  };
  for (const DamagedCase& c : cases) {
    Bytes data;
    EXPECT_FALSE(tobrak::UnpackBlock(c.block.data(), c.block.size(), &data)) << c.what;
  }
}

TEST(UnpackBlock, UnpacksOverlappingMatchesByteByByte) {
  // Five stream bytes give eight output bytes: the two literals, then a match that reaches back
  // two. It must copy one byte at a time, because from its third byte on it reads what it has just
  // written.
  Bytes block = {5, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x30, 'a', 'b', 0xFE};
  Bytes data;
  ASSERT_TRUE(tobrak::UnpackBlock(block.data(), block.size(), &data));
  EXPECT_EQ(data, Bytes({'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}));
}

}  // namespace
