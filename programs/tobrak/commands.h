// The tobrak command line: "-SEE", "-ADD" and "-PAK" on one archive.
#ifndef TOBRAK_COMMANDS_H
#define TOBRAK_COMMANDS_H

#include <string>

namespace tobrak {

// 'a' to 'z' become 'A' to 'Z'; every other byte stays.
std::string UpperCase(const std::string& text);

void ListArchive(const std::string& archive);
void AddStoredFile(const std::string& archive, const std::string& name, const std::string& path);
void AddPackedFile(const std::string& archive, const std::string& name, const std::string& path);

// A command of the command line: its name as compared after upper-casing, the arguments that follow it (as the
// man page names them, separated by one space), and its operation on those arguments.
struct Command {
  const char* name;
  const char* arguments;
  void (*run)(const char* const* arguments);
};
extern const Command Commands[3];

// Runs one command from the arguments (argv[0] is the program); returns the exit code.
int RunTobrak(int argc, const char* const* argv);

}  // namespace tobrak

#endif
