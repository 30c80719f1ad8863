// The fuzz targets' input files: one memory-backed folder per process, each input written with a single call.
#include "tests/support/fuzz_input.h"
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::error_code error;
        std::string base = std::filesystem::is_directory("/dev/shm", error)
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        path = base + "/quorva-fuzz.XXXXXX";
        if (mkdtemp(path.data()) == nullptr) abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& FuzzFolder() {
    static Folder folder;
    return folder.path;
}

void WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, data + done, size - done);
        if (put <= 0) abort();
        done += size_t(put);
    }
    close(fd);
}
