// A guide as a static web site: index.html with the title, credits and menus, a-z.html with every entry by title,
// a page per entry named after it, the search index and the site's own style sheets and scripts.
#pragma once
#include <string>
#include <vector>

struct SiteOptions {
    std::string language = "en";  // the pages' lang: a tag of letters, digits and hyphens (see IsLanguageTag)
    std::string styleSheet;       // a host file added after the site's own style sheet, "" none
    bool replace = false;         // replace a folder that holds something other than a site written before
};

// Whether `tag` has the form of a language tag: subtags of 1 to 8 letters or digits joined by hyphens, the first
// of letters.
bool IsLanguageTag(const std::string& tag);

// Opens the guide at `dosPath` on the simulated PC (heap and reader initialised) and writes the site into the host
// folder `folder` (see SiteFolder: written beside it and put in place at the end). False with a message in `error`
// when the guide does not open, the folder is refused or a file cannot be written. Each entry that the guide's end
// cuts short gets a line in `warnings`.
bool WriteGuideSite(const char* dosPath, const std::string& folder, const SiteOptions& options, std::string& error,
                    std::vector<std::string>& warnings);
