// The guide's host file seen in its own folder under a DOS name: no temporary folder or link is needed, so a guide
// the user may only read, in a folder the user may not write, is read as well.
#include "guide/dump/host_guide.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/simulated_pc.h"

HostGuide::HostGuide(const std::string& hostPath) {
    char absolute[PATH_MAX];
    int descriptor = -1;
    struct stat s;
    if (realpath(hostPath.c_str(), absolute) == nullptr || (descriptor = open(absolute, O_RDONLY)) < 0 ||
        fstat(descriptor, &s) != 0) {
        error_ = std::strerror(errno);
        if (descriptor >= 0) close(descriptor);
        return;
    }
    close(descriptor);
    if (!S_ISREG(s.st_mode)) {
        error_ = std::strerror(S_ISDIR(s.st_mode) ? EISDIR : EINVAL);
        return;
    }
    std::string path = absolute;
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    SimulatedPc::Config config;
    config.driveC = slash == 0 ? "/" : path.substr(0, slash);
    config.dosNameOf = [name](const std::string& hostName) { return hostName == name ? "GUIDE.NG" : ""; };
    SimulatedPc::Reset(config);
    dosPath_ = "C:\\GUIDE.NG";
}
