/*
 * Threads add to one atomic counter; a compare-exchange picks who reports a new whole per cent,
 * and a mutex makes the callbacks run one at a time in rising order.
 */
#include "analysis/WorkMeter.h"

#include <algorithm>

// A total of 0 becomes 1, so that Add() cannot divide by zero.
WorkMeter::WorkMeter(std::uint64_t total, Callback callback)
    : m_total(std::max<std::uint64_t>(1, total)), m_callback(std::move(callback))
{
}

void WorkMeter::Add(std::uint64_t amount)
{
    const std::uint64_t done = m_done.fetch_add(amount, std::memory_order_relaxed) + amount;
    if (!m_callback)
        return;
    const int percent = static_cast<int>(std::min<std::uint64_t>(100, done * 100 / m_total));
    int reported = m_reported.load(std::memory_order_relaxed);
    if (percent <= reported || !m_reported.compare_exchange_strong(reported, percent))
        return;
    const std::lock_guard lock(m_mutex);
    // Another thread may have claimed a higher step and reported it first.
    if (percent <= m_delivered)
        return;
    m_delivered = percent;
    m_callback(percent / 100.0);
}
