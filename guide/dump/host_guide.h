// Puts a host file on drive C: of a freshly reset simulated PC under an 8.3 name, for the reader to open.
#pragma once
#include <string>

class HostGuide {
public:
    // Maps the folder of `hostPath` as C:, where the file alone is seen, as GUIDE.NG; DosPath() is "" when the file
    // cannot be read, and Error() then says why (the system's reason, e.g. "No such file or directory").
    explicit HostGuide(const std::string& hostPath);
    const char* DosPath() const { return dosPath_.c_str(); }
    const std::string& Error() const { return error_; }

private:
    std::string dosPath_, error_;
};
