// The fuzz targets' input files: one memory-backed folder per process, named by its process id, each input written
// with a single call.
#include "tests/support/fuzz_input.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace {

const char Prefix[] = "quorva-fuzz.";

// Folders of processes that ended without removing theirs: a fuzzing run ends its workers abruptly.
void RemoveFoldersOfEndedProcesses(const std::string& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, sizeof Prefix - 1, Prefix) != 0) continue;
        char* end = nullptr;
        long pid = strtol(name.c_str() + sizeof Prefix - 1, &end, 10);
        bool ended = pid > 0 && *end == 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        if (ended) std::filesystem::remove_all(entry.path(), error);
    }
}

struct Folder {
    std::string path;
    Folder() {
        std::error_code error;
        std::string base = std::filesystem::is_directory("/dev/shm", error)
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        RemoveFoldersOfEndedProcesses(base);
        path = base + "/" + Prefix + std::to_string(getpid());
        std::filesystem::remove_all(path, error);
        if (mkdir(path.c_str(), 0700) != 0) abort();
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
