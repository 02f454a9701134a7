/*
 * Counts bytes and neighbouring pairs as text streams in, then lists them by frequency on request.
 * The pair table is one flat array with a row for each first byte, so After reads along a row and
 * Before down a column. Add carries the last byte over from call to call until EndText clears it.
 */
#include "analysis/ByteStatistics.h"

#include <algorithm>

namespace {

std::vector<ByteStatistics::Neighbour> SortedNeighbours(std::vector<ByteStatistics::Neighbour> list)
{
    // The callers build their lists in ascending byte order, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.count > b.count; });
    return list;
}

} // namespace

ByteStatistics::ByteStatistics() : m_pairs(256 * 256, 0) {}

void ByteStatistics::Add(std::string_view chunk)
{
    for (const char c : chunk) {
        const auto byte = static_cast<unsigned char>(c);
        ++m_counts[byte];
        // The pair 0x41, 0x42 is counted at 65 * 256 + 66 = 16706. The first byte of a text has no
        // predecessor and adds no pair.
        if (m_previous >= 0)
            ++m_pairs[m_previous * 256 + byte];
        m_previous = byte;
    }
    m_total += chunk.size();
}

void ByteStatistics::EndText()
{
    // -1 lies outside the byte values, so a zero byte still counts as a predecessor.
    m_previous = -1;
}

std::vector<ByteStatistics::Neighbour> ByteStatistics::Before(std::uint8_t byte) const
{
    std::vector<Neighbour> list;
    for (int first = 0; first < 256; ++first) {
        if (const std::uint64_t n = m_pairs[first * 256 + byte])
            list.push_back({static_cast<std::uint8_t>(first), n});
    }
    return SortedNeighbours(std::move(list));
}

std::vector<ByteStatistics::Neighbour> ByteStatistics::After(std::uint8_t byte) const
{
    std::vector<Neighbour> list;
    for (int second = 0; second < 256; ++second) {
        if (const std::uint64_t n = m_pairs[byte * 256 + second])
            list.push_back({static_cast<std::uint8_t>(second), n});
    }
    return SortedNeighbours(std::move(list));
}

std::vector<std::uint8_t> ByteStatistics::ByFrequency() const
{
    std::vector<Neighbour> list;
    for (int b = 0; b < 256; ++b) {
        if (m_counts[b])
            list.push_back({static_cast<std::uint8_t>(b), m_counts[b]});
    }
    std::vector<std::uint8_t> bytes;
    for (const Neighbour& n : SortedNeighbours(std::move(list)))
        bytes.push_back(n.byte);
    return bytes;
}
