// The affinity mask through sched_getaffinity; the quota from the cgroup files of the process's own cgroup and
// those above it, up to the root of the mount, for v2 (`cpu.max`) and v1 (`cpu.cfs_quota_us`).
#include "tobrak/pack_processors.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tobrak {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A whole decimal number, surrounding white space allowed; false for anything else.
bool ParseNumber(const std::string& text, long long* value) {
  std::vector<std::string> words = Words(text);
  if (words.size() != 1) return false;
  errno = 0;
  char* rest = nullptr;
  *value = std::strtoll(words[0].c_str(), &rest, 10);
  return errno == 0 && *rest == '\0' && rest != words[0].c_str();
}

// mountinfo writes a space, tab, newline and backslash in a path as \040, \011, \012 and \134.
std::string Unescape(const std::string& field) {
  std::string path;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int code = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        octal = octal && field[i + k] >= '0' && field[i + k] <= '7';
        code = code * 8 + (field[i + k] - '0');
      }
      if (octal) {
        path += char(code);
        i += 3;
        continue;
      }
    }
    path += field[i];
  }
  return path;
}

struct Mount {
  std::string root;   // the part of the hierarchy mounted
  std::string point;  // where
  std::string type;
  std::vector<std::string> options;  // the file system's own options: the v1 controllers
};

std::vector<Mount> CgroupMounts(const std::string& mountinfo) {
  std::vector<Mount> mounts;
  for (const std::string& line : Split(mountinfo, '\n')) {
    std::vector<std::string> words = Words(line);
    auto dash = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || words.end() - dash < 4) continue;
    std::string type = dash[1];
    if (type != "cgroup" && type != "cgroup2") continue;
    mounts.push_back(Mount{Unescape(words[3]), Unescape(words[4]), type, Split(dash[3], ',')});
  }
  return mounts;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The quota of the cgroup at path (in the hierarchy mounted at mount) and of those above it.
uint32_t LeastQuotaUpFrom(const Mount& mount, const std::string& path, const std::string& root) {
  if (path.compare(0, mount.root.size(), mount.root) != 0) return 0;
  std::string below = mount.root == "/" ? path : path.substr(mount.root.size());
  if (!below.empty() && below[0] != '/') return 0;  // another cgroup that only begins with the same name
  while (!below.empty() && below.back() == '/') below.pop_back();
  uint32_t least = 0;
  for (;;) {
    std::string dir = root + mount.point + below;
    uint32_t here = mount.type == "cgroup2"
                        ? CpuMaxProcessors(ReadText(dir + "/cpu.max"))
                        : CfsQuotaProcessors(ReadText(dir + "/cpu.cfs_quota_us"), ReadText(dir + "/cpu.cfs_period_us"));
    if (here != 0) least = least == 0 ? here : std::min(least, here);
    if (below.empty()) return least;
    below.erase(below.find_last_of('/'));
  }
}

}  // namespace

uint32_t QuotaProcessors(uint64_t quota, uint64_t period) {
  uint64_t processors = (quota + period - 1) / period;
  return uint32_t(std::min<uint64_t>(std::max<uint64_t>(processors, 1), UINT32_MAX));
}

uint32_t CpuMaxProcessors(const std::string& cpuMax) {
  std::vector<std::string> words = Words(cpuMax);
  long long quota = 0, period = 100000;  // the period may be left out
  if (words.empty() || words.size() > 2 || words[0] == "max") return 0;
  if (!ParseNumber(words[0], &quota) || quota <= 0) return 0;
  if (words.size() == 2 && (!ParseNumber(words[1], &period) || period <= 0)) return 0;
  return QuotaProcessors(uint64_t(quota), uint64_t(period));
}

uint32_t CfsQuotaProcessors(const std::string& quota, const std::string& period) {
  long long q = 0, p = 0;
  if (!ParseNumber(quota, &q) || !ParseNumber(period, &p) || q <= 0 || p <= 0) return 0;
  return QuotaProcessors(uint64_t(q), uint64_t(p));
}

uint32_t CgroupProcessors(const std::string& cgroups, const std::string& mountinfo, const std::string& root) {
  std::vector<Mount> mounts = CgroupMounts(mountinfo);
  uint32_t least = 0;
  for (const std::string& line : Split(cgroups, '\n')) {
    // hierarchy-ID:controllers:path, the path itself may hold colons
    size_t first = line.find(':'), second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string id = line.substr(0, first);
    std::vector<std::string> controllers = Split(line.substr(first + 1, second - first - 1), ',');
    std::string path = line.substr(second + 1);
    bool unified = id == "0" && controllers.empty();
    if (!unified && !Has(controllers, "cpu")) continue;
    for (const Mount& mount : mounts) {
      if (unified ? mount.type != "cgroup2" : mount.type != "cgroup" || !Has(mount.options, "cpu")) continue;
      uint32_t here = LeastQuotaUpFrom(mount, path, root);
      if (here != 0) least = least == 0 ? here : std::min(least, here);
    }
  }
  return least;
}

uint32_t AffinityProcessors() {
#if defined(__linux__)
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 0;
    size_t bytes = CPU_ALLOC_SIZE(size);
    int result = sched_getaffinity(0, bytes, set);
    int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (result == 0) return uint32_t(count);
    if (errno != EINVAL) return 0;  // EINVAL: the kernel's mask is larger
  }
#endif
  return 0;
}

uint32_t UsableProcessors() {
  uint32_t processors = AffinityProcessors();
  if (processors == 0) processors = std::max(std::thread::hardware_concurrency(), 1u);
#if defined(__linux__)
  uint32_t quota = CgroupProcessors(ReadText("/proc/self/cgroup"), ReadText("/proc/self/mountinfo"), "");
  if (quota != 0) processors = std::min(processors, quota);
#endif
  return processors;
}

}  // namespace tobrak
