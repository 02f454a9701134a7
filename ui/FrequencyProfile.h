#pragma once

#include "analysis/LanguageModel.h"
#include "table/DecodedLength.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The frequency profiles the chart sets side by side, rank against rank: the source's bytes,
// the language's characters and the decoded text's characters, each commonest first. All of
// them come from counts of 256 values, so nothing here costs more for a longer text.
struct RankedCode
{
    std::uint8_t code = 0; // a byte of the source, or a Windows-1251 character
    std::size_t count = 0; // none for the language's characters, which come as shares
    double share = 0;      // of all bytes, or of all characters, 0 to 1

    bool operator==(const RankedCode&) const = default;
};

// The values that occur, commonest first, ties by value, with their shares of the total.
std::vector<RankedCode> RankCounts(const ByteCounts& counts);
// How often each character occurs in what the counted bytes decode to: each byte's count for
// every character of its entry.
ByteCounts DecodedCounts(const ByteCounts& counts, const SubstitutionTable& table);
// The characters of the language's model, commonest first, with their shares in its training.
std::vector<RankedCode> RankModelCharacters(const LanguageModel& model);
