// The files every site holds as they are: its style sheets and search script, and the search library with its
// licence notice. Built into ngdump from guide/dump/site/ and the npm package the build installs.
#pragma once
#include <stddef.h>

struct SiteFile {
    const char* name;
    const unsigned char* bytes;
    size_t size;
};

extern const SiteFile SiteFiles[];
extern const size_t SiteFileCount;
