// ngbuild SOURCE OUT.NG: compiles a guide source into a guide file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "guide/compiler/guide_source.h"

namespace {

// Reads the whole source into memory, has BuildGuide compile it there, and opens the output only
// once that has succeeded, so an error in the source leaves an earlier guide as it was. Each
// failure prints its message on standard error and ends the program. The exit status is 0 for
// success or help, 1 for a file or source that failed, and 2 for a wrong command line.
const char Usage[] =
    "Usage: ngbuild SOURCE OUT.NG\n"
    "\n"
    "Compiles a guide source into the guide file OUT.NG; the format is in guide-source.md (share/doc/quorva/\n"
    "once installed, docs/ of the sources). An error in the source is reported as\n"
    "'ngbuild: SOURCE: line N: message'; OUT.NG is then not written.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this text\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ngbuild: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BuiltGuide guide = BuildGuide(source);
    if (!guide.ok) {
        std::fprintf(stderr, "ngbuild: %s: %s\n", argv[1], guide.error.c_str());
        return 1;
    }
    // Writing the guide over its own source (a slip of the command line) would lose the source.
    std::error_code ignored;
    // The test compares the files themselves, so "a.txt" and "./a.txt" count as the same. An
    // output that does not exist yet gives false and an error code, which is the normal first
    // build; hence the code is ignored.
    if (std::filesystem::equivalent(argv[1], argv[2], ignored)) {
        std::fprintf(stderr, "ngbuild: %s: %s is the source itself; the guide was not written\n", argv[1], argv[2]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    int reason = out ? 0 : errno;
    if (out) {
        out.write(reinterpret_cast<const char*>(guide.bytes.data()), std::streamsize(guide.bytes.size()));
        out.close();
        // Buffered bytes may reach the disk only at close(), so the stream is tested after it. EIO
        // stands in for an errno of 0, because a reason of 0 means success below.
        if (!out) reason = errno != 0 ? errno : EIO;
    }
    if (reason != 0) {
        std::fprintf(stderr, "ngbuild: cannot write %s: %s\n", argv[2], std::strerror(reason));
        return 1;
    }
    return 0;
}
