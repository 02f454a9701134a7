/*
 * Spreads the calls of a function over threads that draw their indices from one shared counter.
 */
#include "analysis/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

int DefaultThreadCount()
{
    // hardware_concurrency may return 0 when the number is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ParallelFor(int count, int threads, const std::function<void(int)>& body)
{
    threads = std::clamp(threads, 1, std::max(1, count));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < count;)
            body(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}
