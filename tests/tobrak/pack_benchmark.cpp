// Packer benchmark, printing figures only. In the process: PackBlock (on every core) against the plain
// one-candidate-at-a-time search on 8 MB of each input, the two run alternately, and a check that they give
// the same bytes. As processes: the peak memory of `tobrak -PAK` and `lz4 -1` on each kind of input, the two
// against each other on the same files, alternately, and so on 1, 2 and all cores (taskset). Speeds are the
// least and the median of the runs; ratios are taken per pair of neighbouring runs, so that a disturbance of
// the machine falls on both sides of a ratio.
// With BASELINE, another build's tobrak program, it then runs the two tobraks against each other, alternately, on
// every input on 1, 2 and all cores, and checks that they write the same archive.
// Usage: tobrak_pack_benchmark [RUNS [BASELINE]]   (5 runs of each by default). Exit code 1 if outputs differ.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>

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

  // Adds to an empty archive: creating one first would add the flushes of its own replacement. processors,
  // if not empty, is a taskset list the process runs on.
  tobrak_test::ProcessRun Tobrak(const fs::path& file, const std::string& processors = "",
                                 const std::string& program = TOBRAK_BINARY) const {
    return tobrak_test::RunProcess(On(processors, TobrakCommand(file, program)));
  }
  tobrak_test::ProcessRun Lz4(const fs::path& file, const std::string& processors = "") const {
    return tobrak_test::RunProcess(On(processors, Lz4Command(file)));
  }
  std::vector<std::string> TobrakCommand(const fs::path& file, const std::string& program = TOBRAK_BINARY,
                                         const std::string& archive = "bench.res") const {
    WriteBytes(dir / archive, {'R', 'E', 'S', '0', 12, 0, 0, 0, 0, 0, 0, 0});
    return {program, "-PAK", (dir / archive).string(), "entry", file.string()};
  }
  std::vector<std::string> Lz4Command(const fs::path& file) const {
    return {"lz4", "-1", "-f", "-q", file.string(), (dir / "bench.lz4").string()};
  }
  // The peak memory of the command, as /usr/bin/time reports it: a child of this process would count the
  // memory the benchmark held when it forked. 0 if unknown.
  double PeakMegabytes(std::vector<std::string> command) const {
    fs::path report = dir / "peak";
    command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", report.string()});
    double kilobytes = 0;
    if (tobrak_test::RunProcess(command).succeeded) std::ifstream(report) >> kilobytes;
    return kilobytes / 1024.0;
  }
  static std::vector<std::string> On(const std::string& processors, std::vector<std::string> command) {
    if (!processors.empty()) command.insert(command.begin(), {"taskset", "-c", processors});
    return command;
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

// The largest resident set of each program over three runs on each kind of input: 64 MB of the generated
// ones, 8 MB of those taken from the machine.
void ComparePeakMemory(const Commands& commands) {
  struct Kind {
    const char* name;
    std::function<Bytes(uint32_t piece)> piece;  // 8 MB, or empty when there is none
    uint32_t pieces;
  };
  std::string binaryPath;
  const Kind kinds[] = {
      {"generated text", [](uint32_t piece) { return tobrak_test::Text(kSize, 100 + piece); }, 8},
      {"real text", [](uint32_t) { return tobrak_test::RealText(kSize); }, 1},
      {"random bytes", [](uint32_t piece) { return tobrak_test::RandomBytes(kSize, 200 + piece); }, 8},
      {"x86 binary", [&](uint32_t) { return tobrak_test::X86Binary(kSize, &binaryPath); }, 1},
      {"zeros", [](uint32_t) { return Bytes(kSize, 0); }, 8},
      {"long runs", [](uint32_t piece) { return tobrak_test::LongRuns(kSize, 4096, 300 + piece); }, 8},
  };
  std::printf("Peak memory (MB, the most of 3 runs): tobrak -PAK on all processors, lz4 -1\n");
  for (const Kind& kind : kinds) {
    fs::path file = commands.dir / "large";
    {
      std::ofstream out(file, std::ios::binary);
      for (uint32_t piece = 0; piece < kind.pieces; ++piece) {
        Bytes bytes = kind.piece(piece);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    }
    uint64_t size = fs::file_size(file);
    if (size == 0) continue;
    double tobrak = 0, lz4 = 0;
    for (int run = 0; run < 3; ++run) {
      tobrak = std::max(tobrak, commands.PeakMegabytes(commands.TobrakCommand(file)));
      if (commands.haveLz4) lz4 = std::max(lz4, commands.PeakMegabytes(commands.Lz4Command(file)));
    }
    fs::remove(file);
    std::printf("  %-15s %3llu MB: %5.1f", kind.name, static_cast<unsigned long long>(size >> 20), tobrak);
    if (commands.haveLz4) std::printf(", %5.1f", lz4);
    std::printf("\n");
  }
  std::printf("\n");
}

// The processors this process may run on, in order.
std::vector<int> AllowedProcessors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) processors.push_back(i);
  return processors;
}

struct Setting {
  std::string name, processors;  // a taskset list, empty for all
};

// One core, two, and all that this process may use.
std::vector<Setting> ProcessorSettings() {
  std::vector<int> allowed = AllowedProcessors();
  std::vector<Setting> settings;
  if (!allowed.empty()) settings.push_back({"1 core", std::to_string(allowed[0])});
  if (allowed.size() >= 2)
    settings.push_back({"2 cores", std::to_string(allowed[0]) + "," + std::to_string(allowed[1])});
  settings.push_back({"all " + std::to_string(allowed.size()) + " cores", ""});
  return settings;
}

// tobrak -PAK against lz4 -1 as whole processes under taskset on one and two processors and free on all, on
// real text, random bytes and x86 binary: the ratio of their speeds (lz4's time over tobrak's), per pair
// of neighbouring runs, the two run alternately on the same processors.
bool CompareOnProcessors(const std::vector<Input>& inputs, const Commands& commands, int runs) {
  if (!commands.haveLz4) return true;
  std::vector<Setting> settings = ProcessorSettings();
  std::printf(
      "\ntobrak -PAK against lz4 -1 on 1, 2 and all cores (taskset -c %s for 1 and 2), %d alternating runs "
      "each:\nspeed of tobrak over speed of lz4 (> 1: tobrak is faster), least / median\n%-15s",
      settings.size() > 1 ? settings[1].processors.c_str() : "-", runs, "input");
  for (const Setting& setting : settings) std::printf(" %20s", setting.name.c_str());
  std::printf("\n");
  bool sound = true;
  for (const Input& input : inputs) {
    if (input.name != "real text" && input.name != "random bytes" && input.name != "x86 binary") continue;
    fs::path file = commands.dir / "input";
    WriteBytes(file, input.bytes);
    std::printf("%-15s", input.name.c_str());
    for (const Setting& setting : settings) {
      std::vector<double> ratios;
      for (int run = 0; run < runs; ++run) {
        tobrak_test::ProcessRun t = commands.Tobrak(file, setting.processors);
        tobrak_test::ProcessRun l = commands.Lz4(file, setting.processors);
        sound = sound && t.succeeded && l.succeeded;
        ratios.push_back(l.seconds / t.seconds);
      }
      Spread spread = SpreadOf(ratios);
      std::printf("        %5.2f / %5.2f", spread.least, spread.median);
    }
    std::printf("\n");
  }
  return sound;
}

// This tobrak against another build's, as processes on 1, 2 and all cores, alternately, on every input: the
// ratio of their speeds (> 1: this one is faster) and of their processor times (> 1: this one takes less),
// per pair of neighbouring runs; false if the archives differ or a run fails.
bool CompareWithBaseline(const std::vector<Input>& inputs, const Commands& commands, int runs,
                         const std::string& baseline) {
  std::vector<Setting> settings = ProcessorSettings();
  std::printf(
      "\nThis tobrak -PAK against %s, %d alternating runs each: the baseline's time over this one's, wall and\n"
      "processor (> 1: this one is faster), medians\n%-15s",
      baseline.c_str(), runs, "input");
  for (const Setting& setting : settings) std::printf(" %22s", setting.name.c_str());
  std::printf("\n");
  bool sound = true;
  for (const Input& input : inputs) {
    fs::path file = commands.dir / "input";
    WriteBytes(file, input.bytes);
    std::printf("%-15s", input.name.c_str());
    bool same = true;
    for (const Setting& setting : settings) {
      std::vector<double> wall, processor;
      for (int run = 0; run < runs; ++run) {
        tobrak_test::ProcessRun t = commands.Tobrak(file, setting.processors);
        tobrak_test::ProcessRun b = tobrak_test::RunProcess(
            Commands::On(setting.processors, commands.TobrakCommand(file, baseline, "base.res")));
        sound = sound && t.succeeded && b.succeeded;
        wall.push_back(b.seconds / t.seconds);
        processor.push_back(b.processorSeconds / t.processorSeconds);
      }
      same = same && ReadBytes(commands.dir / "bench.res") == ReadBytes(commands.dir / "base.res");
      std::printf("   wall %5.2f cpu %5.2f", SpreadOf(wall).median, SpreadOf(processor).median);
    }
    sound = sound && same;
    std::printf("%s\n", same ? "" : "  ARCHIVES DIFFER");
  }
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1 || argc > 3) {
    std::fprintf(stderr, "usage: %s [RUNS [BASELINE]]\n", argv[0]);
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
  sound = CompareOnProcessors(inputs, commands, runs) && sound;
  if (argc > 2) sound = CompareWithBaseline(inputs, commands, runs, argv[2]) && sound;
  fs::remove_all(commands.dir);
  std::printf("Load average at the end: %.1f\n", tobrak_test::LoadAverage());
  return same && sound ? 0 : 1;
}
