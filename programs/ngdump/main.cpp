// ngdump GUIDE.NG: the guide as the project's reader sees it, as JSON on standard output.
#include <cstdio>
#include <string>

#include "guide/guide_file.h"
#include "guide/dump/guide_dump.h"
#include "guide/dump/host_guide.h"
#include "runtime/heap.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ngdump GUIDE.NG\n");
        return 2;
    }
    HostGuide guide(argv[1]);
    std::string json;
    if (guide.DosPath()[0] == 0) {
        std::fprintf(stderr, "ngdump: %s: cannot open\n", argv[1]);
        return 1;
    }
    InitHeap();
    InitGuideReader();
    if (!DumpGuide(guide.DosPath(), json)) {
        std::fprintf(stderr, "ngdump: %s: not a guide file\n", argv[1]);
        return 1;
    }
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
