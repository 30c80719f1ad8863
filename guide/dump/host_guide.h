// Puts a host file on drive C: of a freshly reset simulated PC under an 8.3 name, for the reader to open.
#pragma once
#include <string>

class HostGuide {
public:
    // Maps a private folder as C: that holds `hostPath` as GUIDE.NG; DosPath() is "" when that failed.
    explicit HostGuide(const std::string& hostPath);
    ~HostGuide();
    HostGuide(const HostGuide&) = delete;
    HostGuide& operator=(const HostGuide&) = delete;
    const char* DosPath() const { return dosPath_.c_str(); }

private:
    std::string folder_, link_, dosPath_;
};
