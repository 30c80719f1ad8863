// Packer benchmark, printing figures only. In the process: PackBlock (on every core) against the plain
// one-candidate-at-a-time search on 8 MB of each input, the two run alternately, and a check that they
// give the same bytes. As processes: the peak memory of `tobrak -PAK` and `lz4 -1` for 64 MB, and the two
// against each other on the same files, alternately. Speeds are the least and the median of the runs; ratios are taken
// per pair of neighbouring runs, so that a disturbance of the machine falls on both sides of a ratio.
// Usage: tobrak_pack_benchmark [RUNS]   (5 runs of each by default). Exit code 1 if outputs differ.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tobrak/benchmark_inputs.h"
#include "tests/tobrak/process_timing.h"
#include "tests/tobrak/reference_pack.h"
#include "tests/tobrak/test_data.h"
#include "tobrak/pack_block.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Packer = uint32_t (*)(uint32_t, const uint8_t*, uint8_t*);

constexpr size_t kSize = 8 << 20;
constexpr size_t kLargeSize = 64 << 20;

struct Input {
  std::string name;
  Bytes bytes;
  Bytes block;  // PackBlock's output
};

// The least and the median of some figures.
struct Spread {
  double least, median;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Spread{values.front(), values[values.size() / 2]};
}

// The pairwise ratios a[i] / b[i].
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i] / b[i]);
  return ratios;
}

double Rate(size_t bytes, double seconds) { return double(bytes) / 1e6 / seconds; }

// MB/s of one run; block receives the output.
double TimePack(Packer packer, const Bytes& input, Bytes* block) {
  block->resize(tobrak::PackedBlockBound(input.size()));
  auto start = std::chrono::steady_clock::now();
  uint32_t packedLength = packer(uint32_t(input.size()), input.data(), block->data());
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  block->resize(packedLength + tobrak::kPackedHeaderSize);
  return Rate(input.size(), seconds.count());
}

void PrintSpread(Spread s, const char* unit) { std::printf(" %7.1f / %7.1f%-5s", s.least, s.median, unit); }

std::vector<Input> Inputs() {
  std::vector<Input> inputs;
  inputs.push_back({"generated text", tobrak_test::Text(kSize, 1), {}});
  Bytes real = tobrak_test::RealText(kSize);
  if (real.empty()) std::printf("(less than 8 MB of licences, copyright files and headers: no real text)\n");
  else inputs.push_back({"real text", real, {}});
  inputs.push_back({"random bytes", tobrak_test::RandomBytes(kSize, 2), {}});
  std::string binaryPath;
  Bytes binary = tobrak_test::X86Binary(kSize, &binaryPath);
  if (binary.empty()) std::printf("(no x86 program of 8 MB found)\n");
  else inputs.push_back({"x86 binary", binary, {}});
  inputs.push_back({"zeros", Bytes(kSize, 0), {}});
  inputs.push_back({"long runs", tobrak_test::LongRuns(kSize, 4096, 3), {}});
  std::printf(
      "real text: licences, copyright files, C headers; x86 binary: the first 8 MB of %s;\n"
      "long runs: runs of one byte, 1 to 4096 bytes long\n\n",
      binaryPath.empty() ? "-" : binaryPath.c_str());
  return inputs;
}

// PackBlock against the plain search; false if an output differs.
bool CompareInProcess(std::vector<Input>& inputs, int runs) {
  std::printf("In the process, %d alternating runs each (MB/s: least / median; ratio per pair: least / median)\n",
              runs);
  std::printf("%-15s %24s %22s %22s %8s\n", "input", "PackBlock", "plain search", "ratio", "packed");
  bool same = true;
  for (Input& input : inputs) {
    std::vector<double> fast, plain;
    Bytes reference;
    for (int run = 0; run < runs; ++run) {
      fast.push_back(TimePack(tobrak::PackBlock, input.bytes, &input.block));
      plain.push_back(TimePack(tobrak_test::ReferencePackBlock, input.bytes, &reference));
    }
    bool identical = input.block == reference;
    same = same && identical;
    std::printf("%-15s", input.name.c_str());
    PrintSpread(SpreadOf(fast), " MB/s");
    PrintSpread(SpreadOf(plain), " MB/s");
    PrintSpread(SpreadOf(Ratios(fast, plain)), "x");
    std::printf(" %7.1f%%%s\n", 100.0 * double(input.block.size()) / double(input.bytes.size()),
                identical ? "" : "  OUTPUTS DIFFER");
  }
  return same;
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Commands {
  fs::path dir;
  bool haveLz4;

  // Adds to an empty archive: creating one first would add the flushes of its own replacement.
  tobrak_test::ProcessRun Tobrak(const fs::path& file) const {
    WriteBytes(dir / "bench.res", {'R', 'E', 'S', '0', 12, 0, 0, 0, 0, 0, 0, 0});
    return tobrak_test::RunProcess({TOBRAK_BINARY, "-PAK", (dir / "bench.res").string(), "entry", file.string()});
  }
  tobrak_test::ProcessRun Lz4(const fs::path& file) const {
    return tobrak_test::RunProcess({"lz4", "-1", "-f", "-q", file.string(), (dir / "bench.lz4").string()});
  }
};

// tobrak -PAK against lz4 -1, whole processes on files; false if tobrak fails or its block is not PackBlock's.
bool CompareProcesses(const std::vector<Input>& inputs, const Commands& commands, int runs) {
  std::printf(
      "\nWhole processes on the same files, %d alternating runs each: tobrak -PAK into an empty archive "
      "(flushed to disk), lz4 -1%s\n",
      runs, commands.haveLz4 ? "" : " (lz4 is not installed: scripts/install-deps installs it)");
  std::printf("%-15s %24s %22s %22s %8s %8s\n", "input", "tobrak -PAK", "lz4 -1", "ratio", "tobrak", "lz4");
  bool sound = true;
  for (const Input& input : inputs) {
    fs::path file = commands.dir / "input";
    WriteBytes(file, input.bytes);
    std::vector<double> tobrak, lz4;
    for (int run = 0; run < runs; ++run) {
      tobrak_test::ProcessRun t = commands.Tobrak(file);
      sound = sound && t.succeeded;
      tobrak.push_back(Rate(input.bytes.size(), t.seconds));
      if (commands.haveLz4) lz4.push_back(Rate(input.bytes.size(), commands.Lz4(file).seconds));
    }
    Bytes archive = ReadBytes(commands.dir / "bench.res");
    bool identical = archive.size() == 12 + input.block.size() + 32 &&
                     std::equal(input.block.begin(), input.block.end(), archive.begin() + 12);
    sound = sound && identical;
    std::printf("%-15s", input.name.c_str());
    PrintSpread(SpreadOf(tobrak), " MB/s");
    if (commands.haveLz4) {
      PrintSpread(SpreadOf(lz4), " MB/s");
      PrintSpread(SpreadOf(Ratios(tobrak, lz4)), "x");
      std::printf(" %7.1f%% %7.1f%%", 100.0 * double(archive.size()) / double(input.bytes.size()),
                  100.0 * double(fs::file_size(commands.dir / "bench.lz4")) / double(input.bytes.size()));
    } else {
      std::printf(" %46s %7.1f%%", "", 100.0 * double(archive.size()) / double(input.bytes.size()));
    }
    std::printf("%s\n", identical ? "" : "  ARCHIVE DIFFERS FROM PackBlock");
  }
  return sound;
}

// The largest resident set of each program over three runs on 64 MB of generated text. Run before the
// inputs are made: a child's peak counts the memory its parent held when it forked.
void ComparePeakMemory(const Commands& commands) {
  fs::path file = commands.dir / "large";
  {
    std::ofstream out(file, std::ios::binary);
    for (uint32_t piece = 0; piece < kLargeSize / kSize; ++piece) {
      Bytes text = tobrak_test::Text(kSize, 100 + piece);
      out.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size()));
    }
  }
  double tobrak = 0, lz4 = 0;
  for (int run = 0; run < 3; ++run) {
    tobrak = std::max(tobrak, commands.Tobrak(file).peakMegabytes);
    if (commands.haveLz4) lz4 = std::max(lz4, commands.Lz4(file).peakMegabytes);
  }
  fs::remove(file);
  std::printf("Peak memory on 64 MB of generated text: tobrak -PAK %.1f MB", tobrak);
  if (commands.haveLz4) std::printf(", lz4 -1 %.1f MB", lz4);
  std::printf(" (the benchmark held %.1f MB when it started them)\n\n", tobrak_test::ResidentMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) {
    std::fprintf(stderr, "usage: %s [RUNS]\n", argv[0]);
    return 2;
  }
  std::printf("Load average at the start: %.1f\n", tobrak_test::LoadAverage());
  char pattern[] = "/tmp/tobrak-benchmark-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  Commands commands{pattern, tobrak_test::RunProcess({"lz4", "-V"}).succeeded};
  ComparePeakMemory(commands);
  std::vector<Input> inputs = Inputs();
  bool same = CompareInProcess(inputs, runs);
  bool sound = CompareProcesses(inputs, commands, runs);
  fs::remove_all(commands.dir);
  std::printf("Load average at the end: %.1f\n", tobrak_test::LoadAverage());
  return same && sound ? 0 : 1;
}
