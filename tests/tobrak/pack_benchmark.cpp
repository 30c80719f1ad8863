// Packer benchmark: MB/s of PackBlock and of the plain one-candidate-at-a-time search on 8 MB of text and
// 8 MB of random bytes, their ratio, and a check that both give the same bytes (exit code 1 if not).
// Usage: tobrak_pack_benchmark [TEXTFILE]  (the first 8 MB of the file; generated text otherwise)
// A shorter file is refused rather than repeated: the processor's branch predictor learns a short text
// that comes round again and again, and the packer then runs much faster than on fresh text.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tobrak/pack_block.h"
#include "tests/tobrak/reference_pack.h"
#include "tests/tobrak/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Packer = uint32_t (*)(uint32_t, const uint8_t*, uint8_t*);

constexpr size_t kSize = 8 << 20;
constexpr int kRuns = 5;  // timed runs of each packer on each input; the best counts

struct Timing {
  double megabytesPerSecond;
  Bytes block;
};

// Best of `runs` timings, so that a disturbed run does not count; both packers get the same number.
Timing Measure(Packer packer, const Bytes& input, int runs) {
  Timing timing{0, Bytes(tobrak::PackedBlockBound(input.size()))};
  uint32_t packedLength = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    packedLength = packer(uint32_t(input.size()), input.data(), timing.block.data());
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    double rate = double(input.size()) / 1e6 / seconds.count();
    if (rate > timing.megabytesPerSecond) timing.megabytesPerSecond = rate;
  }
  timing.block.resize(packedLength + 8);
  return timing;
}

// Empty when the file cannot be read or holds less than 8 MB.
Bytes TextInput(int argc, char** argv) {
  if (argc < 2) return tobrak_test::Text(kSize, 1);
  std::ifstream in(argv[1], std::ios::binary);
  Bytes text(kSize);
  in.read(reinterpret_cast<char*>(text.data()), std::streamsize(kSize));
  if (size_t(in.gcount()) < kSize) return {};
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Bytes text = TextInput(argc, argv);
  if (text.empty()) {
    std::fprintf(stderr, "cannot read 8 MB of text from %s\n", argv[1]);
    return 2;
  }
  struct Input {
    const char* name;
    Bytes bytes;
  };
  Input inputs[] = {{"text", text}, {"random", tobrak_test::RandomBytes(kSize, 2)}};
  bool same = true;
  std::printf("%-8s %12s %12s %8s %8s\n", "input", "PackBlock", "plain", "ratio", "packed");
  for (const Input& input : inputs) {
    Timing fast = Measure(tobrak::PackBlock, input.bytes, kRuns);
    Timing plain = Measure(tobrak_test::ReferencePackBlock, input.bytes, kRuns);
    bool identical = fast.block == plain.block;
    same = same && identical;
    std::printf("%-8s %7.1f MB/s %7.1f MB/s %7.1fx %7.1f%%%s\n", input.name, fast.megabytesPerSecond,
                plain.megabytesPerSecond, fast.megabytesPerSecond / plain.megabytesPerSecond,
                100.0 * double(fast.block.size()) / double(input.bytes.size()), identical ? "" : "  OUTPUTS DIFFER");
  }
  return same ? 0 : 1;
}
