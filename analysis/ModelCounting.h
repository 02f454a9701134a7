#pragma once

#include "analysis/ModelFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// Gathers what a model file counts over training texts (see ModelCounts): the characters, the
// n-grams with letters in small letters (for a model of text without spaces, spaces, tabs and
// line breaks left out), and the case of each letter after its two characters' classes. Each text
// counts on its own: no n-gram runs from one into the next.
class ModelCounter
{
public:
    ModelCounter(int order, bool unspaced);

    void Count(std::string_view text);

    // The counts, the n-grams that occurred fewer than `minCount` times left out.
    ModelCounts Counts(const std::string& language, std::uint32_t minCount) const;
    std::size_t distinctGrams() const { return m_grams.size(); }

private:
    int m_order;
    bool m_unspaced;
    std::array<std::uint64_t, 256> m_characters{};
    std::unordered_map<std::uint64_t, std::uint32_t> m_grams;
    std::map<std::array<std::uint8_t, 3>, std::array<std::uint32_t, 2>> m_cases;
};
