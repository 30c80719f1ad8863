// Running a program as a process and measuring its wall time and processor time.
#ifndef TOBRAK_TESTS_PROCESS_TIMING_H
#define TOBRAK_TESTS_PROCESS_TIMING_H

#include <string>
#include <vector>

namespace tobrak_test {

struct ProcessRun {
  bool succeeded = false;  // exited with code 0
  double seconds = 0;      // from the start to the end of the process
  // The processor time of the process and its children (user and system): on a busy machine it moves less
  // than the wall time.
  double processorSeconds = 0;
};

// Runs the program (looked up in PATH when it has no slash) with the arguments, its output to /dev/null.
ProcessRun RunProcess(const std::vector<std::string>& command);

// The load average over the last minute, as the system reports it; -1 if unknown.
double LoadAverage();

}  // namespace tobrak_test

#endif
