// A host folder made for one test, removed with everything in it afterwards.
#include "tests/support/temp_folder.h"
#include <stdlib.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Creates a uniquely named folder under the system's temporary directory and ties its life to the
// object. The other methods join their relative path to path_, which is set once here, and the
// destructor deletes the whole tree.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorva-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(path_) / relative);
}

void TempFolder::Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so Read
    // sees the content at once.
    std::ofstream(file, std::ios::binary) << content;
}

std::string TempFolder::Read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempFolder::Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(path_) / relative);
}
