/*
 * Formats byte statistics as text in two passes over the same frequency order: first the counts,
 * shares and entries, then the neighbours. The column width comes from the total, so rows line up
 * for inputs of different sizes. Nothing is printed here; the caller gets the whole report as a
 * string.
 */
#include "cli/ByteStats.h"

#include <algorithm>
#include <cstdio>

namespace {

// How many neighbours a row names on each side, as the window's frequency panel does.
constexpr std::size_t ShownNeighbours = 5;

// The width of two pads with a zero, so 10 becomes "0x0A" and the byte columns stay aligned.
std::string HexByte(int value)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", value);
    return hex;
}

// "0x61 12, 0x20 3": the commonest neighbours with their counts, "-" for none.
std::string NeighbourList(const std::vector<ByteStatistics::Neighbour>& neighbours)
{
    if (neighbours.empty())
        return "-";
    std::string list;
    // Takes the neighbours in the order they arrive and does no sorting itself. With six of them,
    // five are listed and ", ..." stands for the last.
    for (std::size_t i = 0; i < std::min(neighbours.size(), ShownNeighbours); ++i)
        list += (i ? ", " : "") + HexByte(neighbours[i].byte) + ' ' +
                std::to_string(neighbours[i].count);
    if (neighbours.size() > ShownNeighbours)
        list += ", ...";
    return list;
}

} // namespace

std::string FormatByteStats(const ByteStatistics& statistics, const SubstitutionTable& shown)
{
    const std::vector<std::uint8_t> order = statistics.ByFrequency();
    const std::uint64_t total = statistics.total();
    // No count can exceed the total, so its length fits them all, and 5 is the length of the
    // heading "count". A total of 1234567 makes the column 7 wide. Text longer than this would
    // make the subtraction in `padded` wrap round.
    const std::size_t countWidth = std::max<std::size_t>(5, std::to_string(total).size());
    const auto padded = [countWidth](const std::string& text) {
        return std::string(countWidth - text.size(), ' ') + text;
    };
    const auto value = [](std::uint8_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%4d  %s  ", c, HexByte(c).c_str());
        return std::string(text);
    };

    std::string report = "byte   hex  " + padded("count") + "  percent  entry\n";
    for (const std::uint8_t c : order) {
        char share[16];
        // 25 bytes out of 200 show as 12.50%. The division runs only for a value that occurs, so
        // the total is not zero here.
        std::snprintf(share, sizeof share, "  %6.2f%%  ",
                      100.0 * static_cast<double>(statistics.count(c)) /
                          static_cast<double>(total));
        report +=
            value(c) + padded(std::to_string(statistics.count(c))) + share + shown.entry(c) + '\n';
    }
    report +=
        std::to_string(total) + " bytes, " + std::to_string(order.size()) + " distinct values\n";
    // An input without bytes has no neighbours, so its report ends with the totals.
    if (order.empty())
        return report;

    report += "\nneighbours: the bytes most often just before and just after each value, "
              "with their counts\n";
    for (const std::uint8_t c : order)
        report += value(c) + "before " + NeighbourList(statistics.Before(c)) + "; after " +
                  NeighbourList(statistics.After(c)) + '\n';
    return report;
}
