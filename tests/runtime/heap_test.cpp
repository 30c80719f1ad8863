// The heap: exact largest free block after fragmentation, release with size and merging, refusal when nothing fits.
#include <gtest/gtest.h>
#include <stdint.h>
#include "runtime/heap.h"

namespace {

// The tests check the heap through its own figures, the largest free block and the total of free
// bytes, after chosen series of Allocate and Release. Every test starts from InitHeap, which makes
// the heap one free block again. Release is told the size of the block, so a caller must pass the
// size it asked for.
struct HeapTest : ::testing::Test {
    void SetUp() override { InitHeap(); }
};

TEST_F(HeapTest, FreshHeapIsOneBlockOfTheWholeSize) {
    EXPECT_EQ(LargestFreeBlock(), HeapSize);
    EXPECT_EQ(FreeHeapBytes(), HeapSize);
    EXPECT_EQ(static_cast<uint8_t*>(HeapTop()) - static_cast<uint8_t*>(HeapBase()), HeapSize);
}

TEST_F(HeapTest, BlocksLieInsideTheHeapAndDoNotOverlap) {
    const uint16_t sizes[] = {1, 3, 4, 5, 66, 255, 1000};
    uint8_t* blocks[7];
    // Each block is filled with its own number over its full requested size. The check runs only
    // after all seven are filled, so a later block that overlaps an earlier one shows up as a
    // wrong byte.
    for (int i = 0; i < 7; ++i) {
        blocks[i] = static_cast<uint8_t*>(Allocate(sizes[i]));
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_GE(blocks[i], HeapBase());
        EXPECT_LE(blocks[i] + sizes[i], HeapTop());
        for (uint16_t b = 0; b < sizes[i]; ++b) blocks[i][b] = uint8_t(i + 1);
    }
    for (int i = 0; i < 7; ++i) {
        for (uint16_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(blocks[i][b], i + 1) << "block " << i << " overwritten";
    }
}

// Free holes of 1000, 3000 and 500 bytes between live blocks: the largest is exactly the 3000-byte hole.
TEST_F(HeapTest, LargestFreeBlockAfterFragmentation) {
    void* a = Allocate(1000);
    void* b = Allocate(100);
    void* c = Allocate(3000);
    void* d = Allocate(100);
    void* e = Allocate(500);
    // This block takes all that is left, so that the only free space later is what the test
    // releases. The sizes are multiples of 4, so no bytes go to rounding.
    void* f = Allocate(HeapSize - 1000 - 100 - 3000 - 100 - 500);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LargestFreeBlock(), 0);
    EXPECT_EQ(Allocate(1), nullptr);
    Release(a, 1000);
    Release(c, 3000);
    Release(e, 500);
    EXPECT_EQ(LargestFreeBlock(), 3000);
    EXPECT_EQ(FreeHeapBytes(), 4500);
    EXPECT_EQ(Allocate(3001), nullptr);
    // A request of exactly 3000 bytes fits the hole left by c and gets the same address. The
    // blocks b and d are never released, which keeps the holes apart, and the next largest is
    // 1000.
    void* fit = Allocate(LargestFreeBlock());
    EXPECT_EQ(fit, c);
    EXPECT_EQ(LargestFreeBlock(), 1000);
    (void)b;
    (void)d;
}

// Neighbouring free blocks merge whatever order they are released in.
TEST_F(HeapTest, ReleasedNeighboursMergeInAnyOrder) {
    // These are all six orders of three blocks. With the rest of the heap taken, the largest free
    // block is 400 + 800 + 1200 = 2400 only if both borders have gone.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}};
    for (const auto& order : orders) {
        InitHeap();
        void* blocks[3] = {Allocate(400), Allocate(800), Allocate(1200)};
        void* rest = Allocate(HeapSize - 2400);
        ASSERT_NE(rest, nullptr);
        const uint16_t sizes[3] = {400, 800, 1200};
        for (int i : order) Release(blocks[i], sizes[i]);
        EXPECT_EQ(LargestFreeBlock(), 2400) << order[0] << order[1] << order[2];
        // The merged block must also be usable, not just reported.
        EXPECT_NE(Allocate(2400), nullptr);
    }
}

TEST_F(HeapTest, EverythingReleasedGivesTheWholeHeapBack) {
    void* blocks[50];
    for (int i = 0; i < 50; ++i) blocks[i] = Allocate(uint16_t(7 * i + 1));
    // Releasing every second block first leaves separate holes. The second pass then frees blocks
    // that lie between free ones, so merging has to work on both sides.
    for (int i = 0; i < 50; i += 2) Release(blocks[i], uint16_t(7 * i + 1));
    for (int i = 1; i < 50; i += 2) Release(blocks[i], uint16_t(7 * i + 1));
    EXPECT_EQ(LargestFreeBlock(), HeapSize);
    EXPECT_EQ(FreeHeapBytes(), HeapSize);
}

// Sizes are kept in units of 4 bytes: an odd size takes and gives back the same rounded amount.
TEST_F(HeapTest, OddSizesRoundTheSameWayOnAllocateAndRelease) {
    const uint16_t sizes[] = {1, 2, 3, 5, 6, 7, 9, 83, 85};
    for (uint16_t size : sizes) {
        InitHeap();
        void* block = Allocate(size);
        // For example, 83 bytes take (83 + 3) & ~3 = 84 and 5 bytes take 8. If Release rounded
        // differently, the heap would not come back whole.
        EXPECT_EQ(FreeHeapBytes(), HeapSize - ((size + 3) & ~3)) << size;
        Release(block, size);
        EXPECT_EQ(LargestFreeBlock(), HeapSize) << size;
    }
}

// Zero bytes and more than the whole heap both give null. A request for exactly the heap's size
// succeeds once and leaves nothing, not even for one byte.
TEST_F(HeapTest, RequestsThatCannotBeMetAreRefused) {
    EXPECT_EQ(Allocate(0), nullptr);
    EXPECT_EQ(Allocate(HeapSize + 1), nullptr);
    EXPECT_NE(Allocate(HeapSize), nullptr);
    EXPECT_EQ(Allocate(1), nullptr);
    EXPECT_EQ(LargestFreeBlock(), 0);
}

}  // namespace
