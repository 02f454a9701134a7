#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Counts the work of a guess done on several threads and reports it as a share of the planned
// total: the callback gets 0 to 1, at most once per hundredth, one call at a time, on whichever
// thread crossed the step.
class WorkMeter
{
public:
    using Callback = std::function<void(double done)>;

    WorkMeter(std::uint64_t total, Callback callback);
    void Add(std::uint64_t amount);

private:
    std::uint64_t m_total;
    Callback m_callback;
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<int> m_reported{-1};
    std::mutex m_mutex;
    int m_delivered = -1; // guarded by m_mutex
};
