// ngdump GUIDE.NG: the guide as the project's reader sees it, as JSON on standard output; with --html, a web site.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guide/guide_file.h"
#include "guide/dump/guide_dump.h"
#include "guide/dump/guide_site.h"
#include "guide/dump/host_guide.h"
#include "runtime/heap.h"

namespace {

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

enum : int { Failed = 1, UsageError = 2 };

struct Arguments {
    bool html = false;
    std::string guide, outdir;
};

// A wrong command line: one line that names the problem.
[[noreturn]] void FailUsage(const std::string& problem) {
    std::fprintf(stderr, "ngdump: %s; try --help\n", problem.c_str());
    std::exit(UsageError);
}

Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> words;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (arg == "--html") {
            a.html = true;
        } else {
            FailUsage("unknown option " + arg);
        }
    }
    size_t wanted = a.html ? 2 : 1;
    if (words.empty()) FailUsage("no GUIDE.NG given");
    if (words.size() < wanted) FailUsage("--html needs an OUTDIR after GUIDE.NG");
    if (words.size() > wanted) FailUsage("one argument too many: " + words[wanted]);
    a.guide = words[0];
    if (a.html) a.outdir = words[1];
    return a;
}

int Fail(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "ngdump: %s: %s\n", file.c_str(), message.c_str());
    return Failed;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a = ParseArguments(argc, argv);
    HostGuide guide(a.guide);
    if (guide.DosPath()[0] == 0) return Fail(a.guide, guide.Error());
    InitHeap();
    InitGuideReader();
    if (a.html) {
        std::string error;
        return WriteGuideSite(guide.DosPath(), a.outdir, error) ? 0 : Fail(a.guide, error);
    }
    std::string json;
    if (!DumpGuide(guide.DosPath(), json)) return Fail(a.guide, "not a guide file");
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Failed;
}
