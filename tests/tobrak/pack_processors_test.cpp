// The processors the packer may use: quota files read as the kernel writes them, the process's own cgroup
// and those above it found through a tree laid out like /proc and /sys, and the affinity mask that taskset
// sets, in the process and as tobrak runs under taskset.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tobrak/test_data.h"
#include "tobrak/pack_processors.h"
#include "tobrak/stream_packer.h"

namespace {

// Checks the limits behind the packer's thread count: cgroup v2 cpu.max, the cgroup v1 quota files
// and the affinity mask. The first two tests hand text straight to the parsers; the next builds
// scratch trees to test the lookup through cgroups and mounts. The last two narrow real affinity,
// first in this process and then for a tobrak child whose threads are counted in /proc. In the
// quota tests 0 means no limit, and part of a processor counts as a whole one.
TEST(PackProcessors, ReadACgroupV2CpuMax) {
  struct Case {
    const char* text;
    uint32_t processors;
  };
  // The quota is divided by the period and rounded up: 150000 / 100000 is 1.5 and gives 2, while
  // 1000 / 1000000 gives 1 and not 0. A lone quota is measured against 100000, so 200000 gives 2.
  // Text that does not parse, a third field, a zero quota or a zero period gives no limit.
  // 99999999999 / 1 does not fit in 32 bits and stops at 4294967295.
  const Case cases[] = {
      {"max 100000\n", 0},      {"max\n", 0},           {"100000 100000\n", 1},
      {"150000 100000\n", 2},   {"50000 100000\n", 1},  {"1000 1000000\n", 1},
      {"400000 100000", 4},     {"200000\n", 2},        {"", 0},
      {"abc 100000\n", 0},      {"100000 0\n", 0},      {"-1 100000\n", 0},
      {"0 100000\n", 0},        {"1e5 100000\n", 0},    {"100000 100000 5", 0},
      {"1600000 100000\n", 16}, {"100001 100000\n", 2}, {"99999999999 1\n", 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(tobrak::CpuMaxProcessors(c.text), c.processors) << "'" << c.text << "'";
}

TEST(PackProcessors, ReadACgroupV1Quota) {
  struct Case {
    const char* quota;
    const char* period;
    uint32_t processors;
  };
  // Version 1 writes -1 for no quota. 250000 / 100000 is 2.5 and gives 3; 800000 / 200000 gives 4,
  // which shows that the period is read and not assumed.
  const Case cases[] = {
      {"-1\n", "100000\n", 0},    {"250000\n", "100000\n", 3}, {"100000\n", "100000\n", 1},
      {"20000\n", "100000\n", 1}, {"", "100000\n", 0},         {"50000\n", "", 0},
      {"50000\n", "0\n", 0},      {"x\n", "100000\n", 0},      {"800000\n", "200000\n", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tobrak::CfsQuotaProcessors(c.quota, c.period), c.processors) << c.quota << " / " << c.period;
}

// A scratch tree that stands for the root of the file system.
class FakeRoot {
public:
  FakeRoot() {
    char pattern[] = "/tmp/tobrak-cgroup-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array. On
    // failure the root stays empty, which the test checks before it writes.
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
  }
  ~FakeRoot() { std::system(("rm -rf '" + root_ + "'").c_str()); }

  void Write(const std::string& path, const std::string& text) const {
    std::string full = root_ + path;
    // Makes the directories above the file one by one, starting past the slash that joins root and
    // path. For /sys/fs/cgroup/cpu.max these are sys, sys/fs and sys/fs/cgroup. The result of
    // mkdir is ignored because files of one case share parents that already exist.
    for (size_t slash = full.find('/', root_.size() + 1); slash != std::string::npos; slash = full.find('/', slash + 1))
      mkdir(full.substr(0, slash).c_str(), 0755);
    std::ofstream(full) << text;
  }
  const std::string& Root() const { return root_; }

private:
  std::string root_;
};

TEST(PackProcessors, TakeTheLeastQuotaOfTheOwnCgroupAndThoseAboveIt) {
  // In a mountinfo line the fourth field is the cgroup that the mount shows as its root, the fifth
  // is the mount point, and the file system type follows the lone dash.
  const std::string v2Mount = "30 25 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
  const std::string hybridMounts =
      "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
      "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
      "38 36 0:34 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
      "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  struct File {
    const char* path;
    const char* text;
  };
  struct Case {
    const char* what;
    std::string cgroups, mountinfo;
    std::vector<File> files;
    uint32_t processors;
  };
  // The least limit wins: with 150000 below 300000 the answer is 2, not 3. Paths match by whole
  // components, so a mount rooted at /jobs says nothing about /job. A mount rooted at /docker/abc
  // shows that cgroup's files at the mount point itself. The kernel writes a space in a mount
  // point as \040, which must be decoded before the file can be found.
  const std::vector<Case> cases = {
      {"v2, no quota anywhere",
       "0::/user.slice/job\n",
       v2Mount,
       {{"/sys/fs/cgroup/user.slice/job/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
       0},
      {"v2, the quota of the cgroup above",
       "0::/user.slice/job\n",
       v2Mount,
       {{"/sys/fs/cgroup/user.slice/job/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}},
       3},
      {"v2, the own quota is less",
       "0::/user.slice/job\n",
       v2Mount,
       {{"/sys/fs/cgroup/user.slice/job/cpu.max", "150000 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}},
       2},
      {"v2, the root of a cgroup namespace", "0::/\n", v2Mount, {{"/sys/fs/cgroup/cpu.max", "200000 100000\n"}}, 2},
      {"v2, another cgroup with the same start",
       "0::/job\n",
       "30 25 0:26 /jobs /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
       {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
       0},
      {"v1, the mount's root is the own cgroup",
       "4:cpu,cpuacct:/docker/abc\n3:cpuset:/docker/abc\n0::/\n",
       "37 36 0:33 /docker/abc /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n",
       {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "200000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1 beside v2, the quota in v1",
       "9:name=systemd:/\n1:cpu,cpuacct:/build\n0::/\n",
       hybridMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/unified/cpu.max", "max 100000\n"}},
       0},
      {"v1 beside v2, the quota in v2",
       "1:cpu,cpuacct:/\n0::/build\n",
       hybridMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/unified/build/cpu.max", "100000 100000\n"}},
       1},
      {"v1, a controller other than cpu has no say",
       "3:cpuset:/\n",
       hybridMounts,
       {{"/sys/fs/cgroup/cpuset/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpuset/cpu.cfs_period_us", "100000\n"}},
       0},
      {"a mount point with a space",
       "0::/a b\n",
       "30 25 0:26 / /sys/fs/my\\040cgroup rw - cgroup2 cgroup2 rw\n",
       {{"/sys/fs/my cgroup/a b/cpu.max", "400000 100000\n"}},
       4},
      {"no cgroup mounted", "0::/\n", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n", {}, 0},
  };
  for (const Case& c : cases) {
    FakeRoot root;
    // With an empty root the writes below would go to the real /sys.
    ASSERT_FALSE(root.Root().empty());
    for (const File& file : c.files) root.Write(file.path, file.text);
    EXPECT_EQ(tobrak::CgroupProcessors(c.cgroups, c.mountinfo, root.Root()), c.processors) << c.what;
  }
}

// The processors of this thread's affinity mask, in order.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> processors;
  // Pid 0 means the calling thread. A failure gives an empty list, on which the first caller fails
  // and the second skips.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) processors.push_back(i);
  return processors;
}

// Replaces the calling thread's mask; threads and processes started afterwards inherit it. The
// kernel refuses a mask that leaves no usable processor, and the result is then false.
bool Allow(const std::vector<int>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int processor : processors) CPU_SET(processor, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

TEST(PackProcessors, FollowTheAffinityMaskAsTasksetSetsIt) {
  std::vector<int> allowed = AllowedProcessors();
  ASSERT_FALSE(allowed.empty());
  uint32_t all = tobrak::UsableProcessors();
  EXPECT_EQ(tobrak::AffinityProcessors(), allowed.size());
  // A cgroup quota may hold the usable count below the size of the mask, so the two need not be
  // equal.
  EXPECT_LE(all, allowed.size());
  EXPECT_EQ(tobrak::DefaultPackOptions().threads, all);
  for (size_t count : {size_t(1), size_t(2), allowed.size()}) {
    if (count > allowed.size()) continue;
    // Takes the last processors of the list: of 0 to 3, a count of 2 leaves 2 and 3. A count taken
    // from the highest number in the mask would then be wrong.
    ASSERT_TRUE(Allow(std::vector<int>(allowed.end() - long(count), allowed.end())));
    EXPECT_EQ(tobrak::AffinityProcessors(), count);
    // The smaller of mask and quota applies. With four processors allowed and a quota worth two,
    // the counts 1, 2 and 4 give 1, 2 and 2.
    EXPECT_EQ(tobrak::UsableProcessors(), std::min<uint32_t>(uint32_t(count), all));
    EXPECT_EQ(tobrak::DefaultPackOptions().threads, std::min<uint32_t>(uint32_t(count), all));
  }
  // The next test reads this process's mask and would skip itself if one or two processors were
  // left in it.
  ASSERT_TRUE(Allow(allowed));
}

// Counts the threads of a process by their entries in /proc/<pid>/task, leaving out the dot
// entries. It gives 0 when the directory cannot be opened.
size_t TaskCount(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return 0;
  size_t tasks = 0;
  while (dirent* entry = readdir(dir)) tasks += entry->d_name[0] != '.';
  closedir(dir);
  return tasks;
}

// The most threads seen in `tobrak -PAK` of the file, run under taskset on the processors, watched until it
// ends; false if it fails.
bool MostThreadsUnderTaskset(const std::string& dir, const std::string& processors, size_t* most) {
  std::string archive = dir + "/a.res", file = dir + "/data";
  std::remove(archive.c_str());
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    // taskset sets the mask and then replaces itself with tobrak, so the pid from fork stays that
    // of the program whose threads are counted.
    execlp("taskset", "taskset", "-c", processors.c_str(), TOBRAK_BINARY, "-PAK", archive.c_str(), "data", file.c_str(),
           static_cast<char*>(nullptr));
    // Reached only if taskset cannot be started. _exit leaves the test's copied stdio buffers
    // unflushed, and 127 makes the caller see a failure.
    _exit(127);
  }
  if (child < 0) return false;
  *most = 0;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    *most = std::max(*most, TaskCount(child));
    // Samples about every 200 microseconds. Threads that come and go between two samples are
    // missed, so the input has to keep the program busy for much longer.
    usleep(200);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PackProcessors, TobrakStartsNoMoreThreadsThanTasksetAllows) {
  // Random bytes parse far slower than the pace at which the other threads join in, so on more processors
  // all would start within the first chunks.
  std::vector<int> allowed = AllowedProcessors();
  // Three processors are the least on which an unrestricted run can exceed the limit of two tested
  // below.
  if (allowed.size() < 3) GTEST_SKIP() << "fewer than three processors";
  char pattern[] = "/tmp/tobrak-taskset-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::vector<uint8_t> data = tobrak_test::RandomBytes(24 << 20, 3);
  std::ofstream(dir + "/data", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), long(data.size()));
  struct Case {
    std::string processors;
    size_t threads;
  };
  const Case cases[] = {{std::to_string(allowed[0]), 1},
                        {std::to_string(allowed[0]) + "," + std::to_string(allowed[1]), 2}};
  for (const Case& c : cases) {
    size_t most = 0;
    EXPECT_TRUE(MostThreadsUnderTaskset(dir, c.processors, &most)) << c.processors;
    // At least one thread must have been seen, or the upper bound would hold for a watch that saw
    // nothing.
    EXPECT_GE(most, 1u) << c.processors;
    EXPECT_LE(most, c.threads) << c.processors;
  }
  // Without taskset the same file brings in more than two: the watch sees threads start.
  size_t most = 0;
  std::string every = std::to_string(allowed[0]);
  for (size_t i = 1; i < allowed.size(); ++i) every += "," + std::to_string(allowed[i]);
  EXPECT_TRUE(MostThreadsUnderTaskset(dir, every, &most));
  // Even with three processors in the mask a cgroup quota may allow fewer, and then no third
  // thread is due.
  if (tobrak::UsableProcessors() >= 3) {
    EXPECT_GT(most, 2u);
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
