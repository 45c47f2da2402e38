// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace k2d::solver::base {

bool parallelFor(int count, int chunk, int threads, ProgressGate& gate, const std::function<void(int, int)>& body)
{
    // A stop asked for before any work is seen even when the workers take every chunk.
    if (!gate.tick() || count <= 0)
        return !gate.cancelled();
    chunk = std::max(chunk, 1);
    // Rounded up so that the remainder gets its own chunk: 10 items in chunks of 4 make 3, the
    // last being [8, 10).
    const int chunks = (count + chunk - 1) / chunk;
    // The caller is one of the threads, hence the minus 1. There are never more threads than
    // chunks.
    const int workers = std::clamp(threads, 1, chunks) - 1;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    auto run = [&](bool caller) {
        while (!stop.load(std::memory_order_relaxed)) {
            // The atomic increment hands out each chunk index once, so ranges never overlap.
            const int c = next.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks)
                break;
            body(c * chunk, std::min(count, (c + 1) * chunk));
            if (caller && !gate.tick())
                stop = true;
        }
    };
    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (int i = 0; i < workers; ++i)
        pool.emplace_back([&] { run(false); });
    run(true);
    // The workers use this function's locals by reference, so they must finish before it returns.
    pool.clear(); // joins
    return !gate.cancelled();
}

} // namespace k2d::solver::base
