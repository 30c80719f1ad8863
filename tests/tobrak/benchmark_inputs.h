// Inputs the packer benchmark finds on the machine: real text and an x86 binary.
#ifndef TOBRAK_TESTS_BENCHMARK_INPUTS_H
#define TOBRAK_TESTS_BENCHMARK_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrak_test {

// The first size bytes of the licences, the packages' copyright files and the C headers, in that order and
// each in path order; empty if they hold less.
std::vector<uint8_t> RealText(size_t size);

// The first size bytes of an x86 program: the C++ compiler proper, or else the largest ELF file in /usr/bin;
// empty if there is none that large. path names the file.
std::vector<uint8_t> X86Binary(size_t size, std::string* path);

}  // namespace tobrak_test

#endif
