// The JSON dump of a guide, read through the project's reader: header, menus and every reachable entry.
#pragma once
#include <string>
#include <vector>

// Opens the guide at `dosPath` on the simulated PC (heap and reader initialised), dumps it and closes it.
// False when the file is not an acceptable guide. With `warnings`, each entry that the guide's end cuts short gets
// a line there.
bool DumpGuide(const char* dosPath, std::string& json, std::vector<std::string>* warnings = nullptr);
