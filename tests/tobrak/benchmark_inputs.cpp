// Gathering benchmark inputs from the files of the machine, in a fixed order so that runs compare.
#include "tests/tobrak/benchmark_inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tobrak_test {
namespace {

namespace fs = std::filesystem;

// The regular files under root (all of them, or those with the extension), sorted by path.
std::vector<fs::path> FilesUnder(const fs::path& root, const std::string& extension, bool recursive) {
  // Errors land in one error_code instead of being thrown: a missing root gives an empty list, and
  // a listing that fails part-way keeps what it had.
  std::vector<fs::path> files;
  std::error_code error;
  auto add = [&](const fs::directory_entry& entry) {
    // extension() includes the dot, hence ".h"; an entry whose status cannot be read does not
    // count as regular.
    if (entry.is_regular_file(error) && (extension.empty() || entry.path().extension() == extension))
      files.push_back(entry.path());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error))
      add(*it);
  } else {
    for (fs::directory_iterator it(root, error), end; it != end; it.increment(error)) add(*it);
  }
  // Directory iteration has no specified order, so the sort is what makes runs compare.
  std::sort(files.begin(), files.end());
  return files;
}

// Appends the file's bytes, up to size in all.
void Append(const fs::path& path, size_t size, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bytes must not hold more than size already, or the unsigned difference wraps. With size 100
  // and 90 bytes held, a file of 30 gives 10.
  size_t take = std::min(data.size(), size - bytes->size());
  bytes->insert(bytes->end(), data.begin(), data.begin() + long(take));
}

bool IsElf(const fs::path& path) {
  char magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(magic, 4);
  // A file that cannot be opened or has under four bytes leaves the stream failed and counts as
  // not ELF.
  return in && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

}  // namespace

std::vector<uint8_t> RealText(size_t size) {
  std::vector<fs::path> files = FilesUnder("/usr/share/common-licenses", "", false);
  for (const fs::path& package : FilesUnder("/usr/share/doc", "", true))
    if (package.filename() == "copyright") files.push_back(package);
  for (const fs::path& header : FilesUnder("/usr/include", ".h", true)) files.push_back(header);
  std::vector<uint8_t> text;
  for (const fs::path& file : files) {
    if (text.size() == size) break;
    Append(file, size, &text);
  }
  // Append stops at size, so the caller gets exactly size bytes or none.
  if (text.size() < size) text.clear();
  return text;
}

std::vector<uint8_t> X86Binary(size_t size, std::string* path) {
  std::vector<fs::path> candidates;
  for (const char* root : {"/usr/libexec/gcc", "/usr/lib/gcc"})
    for (const fs::path& file : FilesUnder(root, "", true))
      if (file.filename() == "cc1plus") candidates.push_back(file);
  std::vector<fs::path> programs = FilesUnder("/usr/bin", "", false);
  std::error_code error;
  // Stable, so programs of equal size stay in path order and the choice repeats.
  std::stable_sort(programs.begin(), programs.end(), [&](const fs::path& a, const fs::path& b) {
    return fs::file_size(a, error) > fs::file_size(b, error);
  });
  candidates.insert(candidates.end(), programs.begin(), programs.end());
  // The compiler's files stand first, so one that is large enough wins over a larger program.
  // *path is set only on success.
  for (const fs::path& file : candidates) {
    if (fs::file_size(file, error) < size || !IsElf(file)) continue;
    std::vector<uint8_t> bytes;
    Append(file, size, &bytes);
    *path = file.string();
    return bytes;
  }
  return {};
}

}  // namespace tobrak_test
