// A fresh simulated PC with the run time and the toolkit set up as at program start, and screen inspection helpers.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "platform/text.h"
#include "video/video.h"
#include "screen/window.h"

namespace screen_test {

inline void StartMachine(const SimulatedPc::Config& config = SimulatedPc::Config()) {
    SimulatedPc::Reset(config);
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
}

inline Text T(const std::string& s) {
    Text t;
    AssignText(t, s.data(), unsigned(s.size()));
    return t;
}

inline std::string S(TextRef t) { return std::string(t.Chars(), t.Length()); }

// Characters of row `row`, columns first..last (1-based, inclusive).
inline std::string Chars(uint8_t row, uint8_t first, uint8_t last) {
    return SimulatedPc::ScreenRow(row).substr(first - 1, last - first + 1);
}

// Attributes of row `row`, columns first..last, one byte per cell.
inline std::string Attrs(uint8_t row, uint8_t first, uint8_t last) {
    std::string a;
    for (unsigned c = first; c <= last; ++c) a += char(SimulatedPc::ScreenAttribute(uint8_t(c), row));
    return a;
}

// Every character and attribute of the visible screen.
inline std::string Cells() {
    std::string cells;
    for (uint8_t r = 1; r <= SimulatedPc::ScreenRows(); ++r)
        for (uint8_t c = 1; c <= SimulatedPc::ScreenColumns(); ++c) {
            cells += SimulatedPc::ScreenRow(r)[c - 1];
            cells += char(SimulatedPc::ScreenAttribute(c, r));
        }
    return cells;
}

// Fills the screen with a pattern that differs in every cell of a row and from row to row.
inline void FillPattern() {
    for (uint8_t r = 1; r <= VideoState.Rows; ++r) {
        Text row;
        row.length = VideoState.Columns;
        for (uint8_t c = 0; c < row.length; ++c) row.chars[c] = char('A' + (c + r) % 26);
        PutString(VideoState.Screen, VideoState.Columns, 1, r, uint8_t(r & 0x7F), row);
    }
}

// What a heap block of `bytes` takes from the free heap (the heap rounds sizes up to its granule).
inline uint16_t HeapCost(uint16_t bytes) {
    uint16_t before = FreeHeapBytes();
    void* block = Allocate(bytes);
    uint16_t cost = uint16_t(before - FreeHeapBytes());
    Release(block, bytes);
    return cost;
}

// Takes heap blocks until the largest free block is `largest` bytes (a multiple of the granule); Give() returns them.
class HeapSqueeze {
public:
    explicit HeapSqueeze(uint16_t largest) {
        while (LargestFreeBlock() > largest) {
            uint16_t size = uint16_t(LargestFreeBlock() - largest);
            if (size > 2000) size = 2000;
            taken_.push_back({Allocate(size), size});
        }
    }
    ~HeapSqueeze() { Give(); }
    void Give() {
        for (auto& [block, size] : taken_) Release(block, size);
        taken_.clear();
    }

private:
    std::vector<std::pair<void*, uint16_t>> taken_;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { StartMachine(); }
};

}  // namespace screen_test
