// The guide's host file reached through a symbolic link in a temporary folder that the simulated PC sees as C:.
#include "guide/dump/host_guide.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "platform/host/simulated_pc.h"

HostGuide::HostGuide(const std::string& hostPath) {
    char absolute[PATH_MAX];
    if (realpath(hostPath.c_str(), absolute) == nullptr) return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/ngdump.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    link_ = folder_ + "/GUIDE.NG";
    if (symlink(absolute, link_.c_str()) != 0) return;
    SimulatedPc::Config config;
    config.driveC = folder_;
    SimulatedPc::Reset(config);
    dosPath_ = "C:\\GUIDE.NG";
}

HostGuide::~HostGuide() {
    if (!link_.empty()) unlink(link_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
}
