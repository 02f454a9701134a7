#include "cli/ByteStats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

void ByteCounter::Add(std::string_view chunk)
{
    // Four counters per value: a run of one byte value (spaces, a line of dashes) would
    // otherwise make each increment wait for the one before.
    std::array<std::array<std::uint64_t, 256>, 4> partial{};
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t size = chunk.size();
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++partial[0][p[i]];
        ++partial[1][p[i + 1]];
        ++partial[2][p[i + 2]];
        ++partial[3][p[i + 3]];
    }
    for (; i < size; ++i)
        ++partial[0][p[i]];
    for (int c = 0; c < 256; ++c)
        m_counts[c] += partial[0][c] + partial[1][c] + partial[2][c] + partial[3][c];
}

std::string FormatByteStats(const std::array<std::uint64_t, 256>& counts,
                            const SubstitutionTable& shown)
{
    std::array<int, 256> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[a] > counts[b]; });
    const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    const std::size_t countWidth = std::max<std::size_t>(5, std::to_string(total).size());
    const auto padded = [countWidth](const std::string& text) {
        return std::string(countWidth - text.size(), ' ') + text;
    };

    std::string report = "byte   hex  " + padded("count") + "  percent  entry\n";
    int distinct = 0;
    for (const int c : order) {
        if (counts[c] == 0)
            break;
        ++distinct;
        char value[16];
        std::snprintf(value, sizeof value, "%4d  0x%02X  ", c, c);
        char share[16];
        std::snprintf(share, sizeof share, "  %6.2f%%  ",
                      100.0 * static_cast<double>(counts[c]) / static_cast<double>(total));
        report += value + padded(std::to_string(counts[c])) + share + shown.entry(c) + '\n';
    }
    return report + std::to_string(total) + " bytes, " + std::to_string(distinct) +
           " distinct values\n";
}
