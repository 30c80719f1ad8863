// Scratch directories and shell runs of the tobrak binary for the command tests.
#include "tests/tobrak/tool_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tobrak_test {
namespace {

// Builds one shell command line per tobrak run and turns what the shell leaves behind into a
// RunResult. SetUp makes the scratch directory that the other methods work in, and TearDown
// deletes it with all it holds. Run quotes its arguments through Quote and reads the captured
// output through Slurp, which ReadFile shares; both give empty contents for a file that cannot be
// opened.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ToolTest::SetUp() {
  char pattern[] = "/tmp/tobrak-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
}

void ToolTest::TearDown() {
  std::string command = "rm -rf " + Quote(dir_);
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Prefix and launcher go in unquoted, as shell code. Because of exec the shell's process becomes
// the program, so ulimit settings, traps and $$ from the prefix apply to tobrak itself.
RunResult ToolTest::Run(const std::vector<std::string>& args, const std::string& prefix, const std::string& launcher) {
  // Beside the scratch directory, not in it: Files() does not list the captures, and a read-only
  // directory does not stop them.
  std::string outPath = dir_ + ".out";
  std::string errPath = dir_ + ".err";
  std::string command = "cd " + Quote(dir_) + " && " + prefix + " exec " + launcher + " " + Quote(TOBRAK_BINARY);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " >" + Quote(outPath) + " 2>" + Quote(errPath);
  // The shell that sees the program killed reports it on its own error output: kept out of the test log.
  int status = std::system(("sh -c " + Quote(command) + " 2>/dev/null").c_str());
  RunResult result;
  // A shell reports a child killed by signal N as 128 + N, 137 for signal 9; such a status leaves
  // exitCode at -1.
  if (WIFEXITED(status) && WEXITSTATUS(status) < 128) result.exitCode = WEXITSTATUS(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

void ToolTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good());
}

std::vector<uint8_t> ToolTest::ReadFile(const std::string& name) const {
  std::string bytes = Slurp(PathOf(name));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool ToolTest::Exists(const std::string& name) const {
  struct stat status;
  // lstat does not follow links, so a dangling link exists too.
  return lstat(PathOf(name).c_str(), &status) == 0;
}

std::vector<std::string> ToolTest::Files() const {
  std::vector<std::string> names;
  DIR* dir = opendir(dir_.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tobrak_test
