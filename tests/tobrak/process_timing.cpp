// fork, exec and wait: a program run as a process, timed from its start to its end.
#include "tests/tobrak/process_timing.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tobrak_test {

// Forks, executes the command and waits for it, filling in the result once the child has ended. If
// fork or wait4 fails, the result keeps its defaults and reports no success. A program that cannot
// be executed ends with 127, so it has times but no success.
ProcessRun RunProcess(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports this child's own usage, so earlier runs do not add to it.
  if (wait4(child, &status, 0, &usage) != child) return run;
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.seconds = seconds.count();
  run.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return run;
}

// Reads the first number of /proc/loadavg.
double LoadAverage() {
  double load = -1;
  if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = -1;
    std::fclose(file);
  }
  return load;
}

}  // namespace tobrak_test
