// A guide as a static web site: index.html with the title, credits and menus, and one page per entry.
#pragma once
#include <string>

// Opens the guide at `dosPath` on the simulated PC (heap and reader initialised) and writes the site into the host
// folder `folder` (made when missing): index.html, style.css and entryN.html for the entry at file position N.
// False with a message in `error` when the guide does not open or a file cannot be written.
bool WriteGuideSite(const char* dosPath, const std::string& folder, std::string& error);
