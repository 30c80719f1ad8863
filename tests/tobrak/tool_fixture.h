// Runs the real tobrak program in a scratch directory and captures its output and exit code.
#ifndef TOBRAK_TESTS_TOOL_FIXTURE_H
#define TOBRAK_TESTS_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tobrak_test {

struct RunResult {
  int exitCode = -1;  // -1 when the program was ended by a signal
  std::string out;
  std::string err;
};

class ToolTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs tobrak with the arguments, in the scratch directory; prefix is shell code run before it, launcher a
  // command that runs it (setpriv, for one).
  RunResult Run(const std::vector<std::string>& args, const std::string& prefix = "", const std::string& launcher = "");

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of the files in the scratch directory, sorted.
  std::vector<std::string> Files() const;

  std::string dir_;
};

}  // namespace tobrak_test

#endif
