// SPDX-License-Identifier: GPL-3.0-or-later
// How many CPUs this process may really use: the affinity mask (taskset, cpusets) and the cgroup CPU quota
// (containers), not the machine's core count, which oversubscribes a restricted process.
#pragma once

namespace k2d::solver::base {

// At least 1. Read once and cached; thread pools of the engine and its BLAS are sized from it.
int availableCpus();

// The same rule on given inputs, for checking: cpus in the affinity mask (0: unknown), the cgroup quota and
// period in microseconds (quota <= 0: unlimited), the machine's core count as the last resort.
int availableCpusOf(int affinityCpus, long long quotaMicros, long long periodMicros, int machineCores);

} // namespace k2d::solver::base
