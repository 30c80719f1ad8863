// The processors the packer may use: those of the process's CPU affinity, no more than its cgroup's CPU
// quota allows.
#ifndef TOBRAK_PACK_PROCESSORS_H
#define TOBRAK_PACK_PROCESSORS_H

#include <cstdint>
#include <string>

namespace tobrak {

// The processors this process may run on at once, at least 1: the count of its affinity mask, cut to its
// cgroup's CPU quota (rounded up).
uint32_t UsableProcessors();

// The processors in the affinity mask of the calling thread; 0 if it cannot be read.
uint32_t AffinityProcessors();

// The processors a CPU quota of quota microseconds per period allows, rounded up, at least 1.
uint32_t QuotaProcessors(uint64_t quota, uint64_t period);

// A cgroup v2 `cpu.max` ("max 100000", or "150000 100000": quota and period): its processors; 0 for no
// quota or text that is not one.
uint32_t CpuMaxProcessors(const std::string& cpuMax);

// A cgroup v1 `cpu.cfs_quota_us` and `cpu.cfs_period_us`: their processors; 0 for no quota (-1) or text that
// is not one.
uint32_t CfsQuotaProcessors(const std::string& quota, const std::string& period);

// The least quota, in processors, of the process's cgroups and the cgroups above them, given the text of
// /proc/self/cgroup and /proc/self/mountinfo; the files are read under root (an empty root for the real
// ones). 0 if none has a quota.
uint32_t CgroupProcessors(const std::string& cgroups, const std::string& mountinfo, const std::string& root);

}  // namespace tobrak

#endif
