// Small archives built byte by byte: a sound one, padded copies of it, and copies whose directory does not match.
#ifndef TOBRAK_TESTS_DAMAGED_ARCHIVES_H
#define TOBRAK_TESTS_DAMAGED_ARCHIVES_H

#include <cstdint>
#include <string>
#include <vector>

namespace tobrak_test {

struct ArchiveCase {
  std::string what;
  std::vector<uint8_t> bytes;
  std::string soundListing;  // the -SEE lines of the entries that lie inside the data area
  bool damaged;              // the directory does not describe the file: -SEE fails after listing, adds refuse
  uint32_t dataEnd;          // the directory offset: an add keeps the bytes before it
};

// Three stored entries "alpha", "beta", "gamma" of 40, 50 and 60 bytes of text, then the variants.
std::vector<ArchiveCase> ArchiveCases();

}  // namespace tobrak_test

#endif
