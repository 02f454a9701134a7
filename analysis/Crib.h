#pragma once

#include "table/SubstitutionTable.h"

#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct CribOptions
{
    // Also require the codes to step as the word's characters do: byte i+k minus byte i equals
    // character k minus character 0, as where a table keeps the alphabet in order.
    bool equalSteps = false;
    std::size_t maxMatches = 10000;
    // Set from another thread to stop the search early: the matches found until then are
    // returned.
    const std::atomic<bool>* cancel = nullptr;
};

struct CribMatch
{
    struct Entry
    {
        std::uint8_t byte;
        std::uint8_t character;

        bool operator==(const Entry&) const = default;
    };

    std::size_t offset = 0;
    // What the match implies: one entry per distinct byte of the match, in order of first
    // appearance.
    std::vector<Entry> entries;
    // Bytes of the match whose given entry is not the implied character, or whose implied
    // character a given entry of another byte already has.
    std::vector<std::uint8_t> contradicted;

    bool contradicts() const { return !contradicted.empty(); }
};

// Every position where the raw text has the word's pattern: equal bytes exactly where the
// word has equal characters. `given` and `fixed` say which entries are known.
std::vector<CribMatch> FindCribMatches(std::string_view text, std::string_view word,
                                       const SubstitutionTable& given,
                                       const std::bitset<SubstitutionTable::Size>& fixed,
                                       const CribOptions& options = {});

// The match to start a guess from: among those that contradict nothing, one whose raw bytes
// occur most often in the text as a match (a word that recurs), the earliest of them. None
// (an index equal to the size) when every match contradicts.
std::size_t BestCribMatch(std::string_view text, const std::vector<CribMatch>& matches,
                          std::size_t wordLength);
