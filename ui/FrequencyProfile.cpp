/*
 * Turns counts per value, or a model's shares, into lists by falling share, and derives the
 * decoded text's counts through the table without decoding anything.
 */
#include "ui/FrequencyProfile.h"

#include <algorithm>

namespace {

void SortCommonestFirst(std::vector<RankedCode>& ranked)
{
    // Callers push codes in ascending order, so a stable sort leaves equal shares in code order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedCode& a, const RankedCode& b) { return a.share > b.share; });
}

} // namespace

std::vector<RankedCode> RankCounts(const ByteCounts& counts)
{
    std::size_t total = 0;
    for (const std::size_t count : counts)
        total += count;
    std::vector<RankedCode> ranked;
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        // Skipping zero counts also avoids dividing by a zero total: all-zero counts give an empty
        // list. Counts 3 and 1 give shares 0.75 and 0.25.
        if (counts[code] != 0)
            ranked.push_back({static_cast<std::uint8_t>(code), counts[code],
                              static_cast<double>(counts[code]) / static_cast<double>(total)});
    }
    SortCommonestFirst(ranked);
    return ranked;
}

ByteCounts DecodedCounts(const ByteCounts& counts, const SubstitutionTable& table)
{
    ByteCounts decoded{};
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        // A byte counted 5 times whose entry is "st" adds 5 to both s and t; an empty entry adds
        // nothing.
        for (const char c : table.entry(static_cast<std::uint8_t>(code)))
            decoded[static_cast<unsigned char>(c)] += counts[code];
    }
    return decoded;
}

std::vector<RankedCode> RankModelCharacters(const LanguageModel& model)
{
    std::vector<RankedCode> ranked;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const double share = model.frequency(static_cast<std::uint8_t>(c));
        if (share > 0)
            ranked.push_back({static_cast<std::uint8_t>(c), 0, share});
    }
    SortCommonestFirst(ranked);
    return ranked;
}
