// mzimage NAME IMAGE SYMBOLS OUTPUT: makes a DOS executable from a linked program's raw image and its symbols and
// fails (writing nothing, saying why) when a segment passes 64 KiB. mzimage --report NAME SYMBOLS prints the sizes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cmake/mzimage/mz_image.h"

namespace {
int Report(const std::string& name, const char* symbolPath) {
    std::ifstream symbols(symbolPath);
    ProgramLayout layout;
    std::string error;
    // The stream is tested first, so ReadLayout runs only on an opened file. When opening fails,
    // error is still empty and the message ends after the path.
    if (!symbols || !ReadLayout(symbols, layout, error)) {
        std::cerr << name << ": cannot read the layout from " << symbolPath << " " << error << "\n";
        return 1;
    }
    std::cout << SizeReport(name, layout) << std::endl;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Report mode needs no image and writes no file. It is settled before the count below, which
    // would answer its three arguments with the usage text.
    if (argc == 4 && std::string(argv[1]) == "--report") return Report(argv[2], argv[3]);
    if (argc != 5) {
        std::cerr << "usage: mzimage NAME IMAGE SYMBOLS OUTPUT | mzimage --report NAME SYMBOLS\n";
        return 2;
    }
    const std::string name = argv[1];
    std::ifstream imageFile(argv[2], std::ios::binary);
    std::ifstream symbols(argv[3]);
    if (!imageFile || !symbols) {
        std::cerr << name << ": cannot read " << (imageFile ? argv[3] : argv[2]) << "\n";
        return 1;
    }
    ProgramLayout layout;
    std::string error;
    if (!ReadLayout(symbols, layout, error)) {
        std::cerr << name << ": " << error << "\n";
        return 1;
    }
    error = CheckLayout(layout);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(imageFile)), std::istreambuf_iterator<char>());
    // A shorter image is accepted, since MakeExecutable pads it with zeros, but the same resize
    // would silently cut a longer one, so the excess is caught here.
    if (error.empty() && image.size() > layout.CodeEnd + layout.DataEnd) error = "raw image longer than code and data";
    if (!error.empty()) {
        std::cerr << name << ": " << error << " (" << SizeReport(name, layout) << ")\n";
        // Deletes an executable left at this path by an earlier run, so that it is not taken for
        // the result of this one.
        std::remove(argv[4]);
        return 1;
    }
    std::vector<uint8_t> exe = MakeExecutable(layout, std::move(image));
    // Opening truncates the file, so it waits until the layout and image checks have passed.
    std::ofstream out(argv[4], std::ios::binary);
    out.write(reinterpret_cast<const char*>(exe.data()), std::streamsize(exe.size()));
    if (!out) {
        std::cerr << name << ": cannot write " << argv[4] << "\n";
        return 1;
    }
    return 0;
}
