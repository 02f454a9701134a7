/*
 * Adds training texts up into character, n-gram and letter-case tallies, then lays these out as
 * the flat, sorted lists of a model file. The tallies live in the object and grow with each text
 * counted. Taking the lists leaves the tallies unchanged, so more texts can be counted afterwards.
 */
#include "analysis/ModelCounting.h"

#include "analysis/CharacterClasses.h"
#include "table/CaseConversion.h"

#include <algorithm>
#include <vector>

ModelCounter::ModelCounter(int order, bool unspaced) : m_order(order), m_unspaced(unspaced) {}

void ModelCounter::Count(std::string_view text)
{
    // Keeps only the last `order` characters in the key: at order 3 the mask is 0xFFFFFF, so
    // adding d to abc leaves bcd.
    const std::uint64_t mask = (std::uint64_t{1} << (8 * m_order)) - 1;
    std::uint64_t key = 0;
    int filled = 0;
    CaseClass before = CaseClass::Start, beforeThat = CaseClass::Start;
    for (const char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        ++m_characters[character];
        const bool letter = IsLetter1251(character);
        if (letter && !m_unspaced)
            ++m_cases[{ToLower1251(character), static_cast<std::uint8_t>(before),
                       static_cast<std::uint8_t>(beforeThat)}][IsCapital1251(character) ? 1 : 0];
        beforeThat = before;
        before = CaseClassOf(character);
        // Leaves both the key and `filled` alone, so at order 3 the text "a b c" still counts abc.
        if (m_unspaced && IsWhitespace1251(character))
            continue;
        key = ((key << 8) | ToLower1251(character)) & mask;
        if (++filled >= m_order)
            ++m_grams[key];
    }
}

ModelCounts ModelCounter::Counts(const std::string& language, std::uint32_t minCount) const
{
    ModelCounts counts;
    counts.language = language;
    counts.order = m_order;
    counts.unspaced = m_unspaced;
    counts.characters = m_characters;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted;
    for (const auto& [key, count] : m_grams) {
        if (count >= minCount)
            sorted.emplace_back(key, count);
    }
    // The hash map has no order of its own, and the file stores differences between ascending
    // keys.
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [key, count] : sorted) {
        counts.keys.push_back(key);
        counts.counts.push_back(count);
    }
    for (const auto& [at, tally] : m_cases)
        counts.cases.push_back({at[0], at[1], at[2], tally[0], tally[1]});
    return counts;
}
