// ngdump GUIDE.NG: the guide as the project's reader sees it, as JSON on standard output; with --html, a web site.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guide/guide_file.h"
#include "guide/dump/guide_dump.h"
#include "guide/dump/guide_site.h"
#include "guide/dump/host_guide.h"
#include "guide/dump/site_folder.h"
#include "runtime/heap.h"

namespace {

// Turns the command line into Arguments, opens the guide through HostGuide, and passes the DOS
// path it gives to one of two writers: WriteGuideSite for a web site or DumpGuide for JSON. The
// heap and the guide reader are initialised before either runs. Warnings are gathered in a vector
// and printed on standard error, so they never mix with the JSON. A wrong command line exits with
// 2, other failures with 1.
const char Usage[] =
    "Usage: ngdump GUIDE.NG\n"
    "       ngdump --html [--force] [--css FILE] [--lang TAG] GUIDE.NG OUTDIR\n"
    "\n"
    "Reads a guide with Quorva's own reader and prints it as JSON: title, credits, menus and every entry that\n"
    "can be reached from the menus.\n"
    "\n"
    "Options:\n"
    "  --html      write the guide as a static web site into OUTDIR instead: index.html with the title,\n"
    "              credits and menus, a-z.html with every entry by title, one page per entry named after\n"
    "              it, and a search that works without a server; OUTDIR is replaced only once the new\n"
    "              site is complete\n"
    "  --force     replace OUTDIR even when it holds files that are not a site ngdump wrote\n"
    "  --css FILE  add the style sheet FILE to every page, after the site's own\n"
    "  --lang TAG  the language of the guide's texts, as a tag such as en, de or pt-BR (default en)\n"
    "  -h, --help  show this text\n";

enum : int { Failed = 1, UsageError = 2 };

struct Arguments {
    bool html = false;
    std::string guide, outdir;
    SiteOptions site;
};

// A wrong command line: one line that names the problem.
[[noreturn]] void FailUsage(const std::string& problem) {
    std::fprintf(stderr, "ngdump: %s; try --help\n", problem.c_str());
    std::exit(UsageError);
}

// Options and words may come in any order. What depends on the whole line, such as the number of
// words, is therefore checked after the loop: --html raises that number from one to two and may
// come last.
Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> words;
    bool optionsEnd = false, siteOption = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" counts as a word, and after "--" so does everything else, which lets a guide
        // be named "-x.ng".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (arg == "--html") {
            a.html = true;
        } else if (arg == "--force") {
            a.site.replace = siteOption = true;
        } else if (arg == "--css" || arg == "--lang") {
            // FailUsage does not return, so the argument read below exists. The ++i there also
            // consumes it, and the loop does not see the value as a word or an option.
            if (i + 1 == argc) FailUsage(arg + " needs a value");
            (arg == "--css" ? a.site.styleSheet : a.site.language) = argv[++i];
            siteOption = true;
        } else {
            FailUsage("unknown option " + arg);
        }
    }
    if (siteOption && !a.html) FailUsage("--force, --css and --lang go with --html");
    // Runs without --lang too, so the default language in SiteOptions must pass as well.
    if (!IsLanguageTag(a.site.language))
        FailUsage("--lang " + a.site.language + " is not a language tag (such as en, de or pt-BR)");
    // With --html two words are wanted: one word alone lacks OUTDIR, and of three the message
    // names words[2]. The empty case is tested first, so that a missing guide is not reported as a
    // missing OUTDIR.
    size_t wanted = a.html ? 2 : 1;
    if (words.empty()) FailUsage("no GUIDE.NG given");
    if (words.size() < wanted) FailUsage("--html needs an OUTDIR after GUIDE.NG");
    if (words.size() > wanted) FailUsage("one argument too many: " + words[wanted]);
    a.guide = words[0];
    if (a.html) a.outdir = words[1];
    return a;
}

// Returns the exit status for main to pass on, whereas FailUsage ends the program itself.
int Fail(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "ngdump: %s: %s\n", file.c_str(), message.c_str());
    return Failed;
}

void Warn(const std::string& file, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "ngdump: %s: warning: %s\n", file.c_str(), warning.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a = ParseArguments(argc, argv);
    HostGuide guide(a.guide);
    // An empty DOS path is the sign that the guide could not be opened; Error() then has the
    // reason.
    if (guide.DosPath()[0] == 0) return Fail(a.guide, guide.Error());
    InitHeap();
    InitGuideReader();
    std::vector<std::string> warnings;
    if (a.html) {
        // Both inputs are checked before anything is written. The style sheet is an empty string
        // without --css and is skipped.
        for (const std::string& input : {a.guide, a.site.styleSheet})
            if (!input.empty() && LiesInside(input, a.outdir))
                return Fail(a.guide, a.outdir + " holds " + input + ", which the new site would delete");
        std::string error;
        bool written = WriteGuideSite(guide.DosPath(), a.outdir, a.site, error, warnings);
        // Printed before the result is looked at, so a site that failed shows its warnings too.
        Warn(a.guide, warnings);
        return written ? 0 : Fail(a.guide, error);
    }
    std::string json;
    if (!DumpGuide(guide.DosPath(), json, &warnings)) return Fail(a.guide, "not a guide file");
    Warn(a.guide, warnings);
    std::fwrite(json.data(), 1, json.size(), stdout);
    // Output may still sit in the buffer after fwrite; the flush brings out an error that shows
    // only then, such as a full disk, and turns it into status 1.
    return std::fflush(stdout) == 0 ? 0 : Failed;
}
