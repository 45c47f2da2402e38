// SPDX-License-Identifier: GPL-3.0-or-later
#include "AvailableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

namespace k2d::solver::base {

namespace {

// Returns 0 for unknown when the call fails, as it does when the kernel's mask is larger than
// cpu_set_t.
int affinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

// cgroup v2 "cpu.max" ("max 100000" or "200000 100000"), else v1's cfs files; false when there is none.
bool cgroupQuota(long long& quota, long long& period)
{
    std::ifstream v2("/sys/fs/cgroup/cpu.max");
    std::string first;
    // The first field is read as text because it may be the word "max", which becomes -1, the
    // value that also means no limit in v1.
    if (v2 >> first >> period) {
        quota = first == "max" ? -1 : std::atoll(first.c_str());
        return true;
    }
    std::ifstream q("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"), p("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    return bool(q >> quota) && bool(p >> period);
}

} // namespace

int availableCpusOf(int affinity, long long quotaMicros, long long periodMicros, int machineCores)
{
    int cpus = affinity > 0 ? affinity : std::max(machineCores, 1);
    // The quota only ever lowers the count: 8 CPUs with 250000 of every 100000 microseconds give
    // 3, and 50000 gives 1.
    if (quotaMicros > 0 && periodMicros > 0) {
        // A quota of 1.5 CPUs still lets two threads make progress.
        const int quotaCpus = int(std::ceil(double(quotaMicros) / double(periodMicros)));
        cpus = std::min(cpus, std::max(quotaCpus, 1));
    }
    return std::max(cpus, 1);
}

int availableCpus()
{
    static const int cpus = [] {
        long long quota = -1, period = 0;
        // A failed read may have set one of the two values, so the quota goes back to unlimited.
        if (!cgroupQuota(quota, period))
            quota = -1;
        return availableCpusOf(affinityCpus(), quota, period, int(std::thread::hardware_concurrency()));
    }();
    return cpus;
}

} // namespace k2d::solver::base
