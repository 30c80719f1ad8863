// Inputs for packer tests and the benchmark: random bytes, English-like text, small alphabets, runs.
#ifndef TOBRAK_TESTS_TEST_DATA_H
#define TOBRAK_TESTS_TEST_DATA_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tobrak_test {

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed);
// Words drawn from a fixed vocabulary with Zipf-like frequencies, spaces, punctuation and line breaks.
std::vector<uint8_t> Text(size_t size, uint32_t seed);
// Random bytes drawn from the first `symbols` letters: many ties and long matches.
std::vector<uint8_t> SmallAlphabet(size_t size, uint32_t symbols, uint32_t seed);
// Runs of repeated bytes of random lengths.
std::vector<uint8_t> Runs(size_t size, uint32_t seed);
// Runs of one byte, 1 to `longest` bytes long.
std::vector<uint8_t> LongRuns(size_t size, uint32_t longest, uint32_t seed);

}  // namespace tobrak_test

#endif
