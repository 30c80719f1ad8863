// Deterministic generators of test and benchmark inputs.
#include "tests/tobrak/test_data.h"

#include <string>

namespace tobrak_test {
namespace {

// Makes repeatable test inputs from a small xorshift generator. Each public function seeds its own
// generator, so its bytes depend on its arguments and not on earlier calls. The functions that
// append words or runs go past the wanted size and then cut the result to it.
class Random {
public:
  // A zero state would stay zero under shifts and xors; the added 1 makes seed 0 start from state
  // 1.
  explicit Random(uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Steps the state and returns its bits 16 to 47. From state 1 the three steps give 0x2001,
  // 0x2041 and 0x40822041, so the result is 0x4082.
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return uint32_t(state_ >> 16);
  }
  // Gives 0 to bound - 1; the bound must not be 0.
  uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
  uint64_t state_;
};

// The order matters, because Text picks the early words more often. They are all lower case, as
// its capitalising expects.
const char* const kWords[] = {
    "the",      "of",       "and",       "to",       "in",       "a",         "is",         "that",        "for",
    "it",       "as",       "was",       "with",     "be",       "by",        "on",         "not",         "he",
    "this",     "are",      "or",        "his",      "from",     "at",        "which",      "but",         "have",
    "an",       "they",     "you",       "were",     "their",    "one",       "all",        "we",          "can",
    "her",      "has",      "there",     "been",     "if",       "more",      "when",       "will",        "would",
    "who",      "so",       "no",        "resource", "archive",  "directory", "entry",      "window",      "packed",
    "stored",   "control",  "word",      "length",   "distance", "memory",    "program",    "viewer",      "guide",
    "screen",   "keyboard", "interrupt", "resident", "database", "position",  "offset",     "header",      "record",
    "between",  "through",  "another",   "because",  "without",  "something", "everything", "information", "following",
    "important"};

}  // namespace

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = uint8_t(random.Next());
  return bytes;
}

std::vector<uint8_t> Text(size_t size, uint32_t seed) {
  Random random(seed);
  const size_t count = sizeof kWords / sizeof kWords[0];
  std::vector<uint8_t> text;
  text.reserve(size + 32);
  size_t column = 0;
  bool sentenceStart = true;
  while (text.size() < size) {
    // Squaring a uniform pick favours the first words, as in real text.
    uint32_t r = random.Below(1000);
    // With 82 words, r = 500 gives 250000 * 82 / 1000000 = 20, the word "or". The first word gets
    // r from 0 to 110, the last only 994 to 999.
    std::string word = kWords[size_t(r) * r * count / 1000000];
    if (sentenceStart) word[0] = char(word[0] - 'a' + 'A');
    sentenceStart = false;
    text.insert(text.end(), word.begin(), word.end());
    column += word.size() + 1;
    uint32_t mark = random.Below(20);
    if (mark == 0) {
      text.push_back('.');
      sentenceStart = true;
    } else if (mark == 1) {
      text.push_back(',');
    }
    if (column > 70) {
      text.push_back('\n');
      column = 0;
    } else {
      text.push_back(' ');
    }
  }
  text.resize(size);
  return text;
}

// The number of symbols must be at least 1, and at most 26 for the bytes to stay letters.
std::vector<uint8_t> SmallAlphabet(size_t size, uint32_t symbols, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = uint8_t('a' + random.Below(symbols));
  return bytes;
}

std::vector<uint8_t> Runs(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes.insert(bytes.end(), 1 + random.Below(40), uint8_t(random.Next()));
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> LongRuns(size_t size, uint32_t longest, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes;
  // The last run may pass the size by up to longest - 1 bytes, and the reserve covers that.
  bytes.reserve(size + longest);
  while (bytes.size() < size) bytes.insert(bytes.end(), 1 + random.Below(longest), uint8_t(random.Next()));
  bytes.resize(size);
  return bytes;
}

}  // namespace tobrak_test
