// DOS file names on the simulated PC: the 8.3 directory form, the name DOS keeps, and wildcard matches.
#pragma once
#include <string>

namespace SimulatedPc {

// The 11-character directory form of a name ("X       NG "), or "" when it is no 8.3 name; with `wildcards`, "*"
// fills its part with "?" and "?" is kept.
std::string DirectoryForm(const std::string& name, bool wildcards);
// A name as DOS keeps it: upper case, base cut to 8 and extension to 3 characters.
std::string ShortName(const std::string& name);
// Whether a directory form matches a pattern's form ("?" matches any character).
bool NameMatches(const std::string& form, const std::string& pattern);
std::string UpperCase(std::string text);

}  // namespace SimulatedPc
