// ngdump GUIDE.NG: the guide as the project's reader sees it, as JSON on standard output; with --html, a web site.
#include <cstdio>
#include <cstring>
#include <string>

#include "guide/guide_file.h"
#include "guide/dump/guide_dump.h"
#include "guide/dump/guide_site.h"
#include "guide/dump/host_guide.h"
#include "runtime/heap.h"

namespace {

// Opens one guide through HostGuide, sets up the heap and the reader, and hands the DOS path to
// either DumpGuide or WriteGuideSite. The exit status is 0 on success, 1 on failure and 2 for
// wrong arguments.
const char Usage[] =
    "Usage: ngdump GUIDE.NG\n"
    "       ngdump --html GUIDE.NG OUTDIR\n"
    "\n"
    "Reads a guide with Quorva's own reader and prints it as JSON: title, credits, menus and every entry that\n"
    "can be reached from the menus.\n"
    "\n"
    "Options:\n"
    "  --html      write the guide as a static web site into OUTDIR instead: index.html with the title,\n"
    "              credits and menus, and one page per entry\n"
    "  -h, --help  show this text\n";

int Fail(const char* file, const std::string& message) {
    std::fprintf(stderr, "ngdump: %s: %s\n", file, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // The option counts only as the first of exactly three arguments. With a single argument, even
    // "--html" is taken as a file name.
    bool html = argc == 4 && std::strcmp(argv[1], "--html") == 0;
    if (argc != 2 && !html) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const char* file = argv[html ? 2 : 1];
    HostGuide guide(file);
    // An empty DOS path is the sign that the guide could not be opened.
    if (guide.DosPath()[0] == 0) return Fail(file, "cannot open");
    InitHeap();
    InitGuideReader();
    if (html) {
        std::string error;
        return WriteGuideSite(guide.DosPath(), argv[3], error) ? 0 : Fail(file, error);
    }
    std::string json;
    // The JSON is collected first and printed only on success, so a failed dump leaves standard
    // output empty.
    if (!DumpGuide(guide.DosPath(), json)) return Fail(file, "not a guide file");
    std::fwrite(json.data(), 1, json.size(), stdout);
    // Buffered output can fail as late as the flush, so its result decides the exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
