#pragma once

#include "analysis/LanguageModel.h"
#include "table/SubstitutionTable.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A game script often gives the commonest letter pairs of its language a byte each (its
// "tiles"), so that a byte stands for two letters. Read one letter per byte, such a text reads
// as no language.
struct TwoLetterResult
{
    SubstitutionTable table;
    int pairs = 0;  // bytes given two letters
    Score gain = 0; // what the table gains on the text's score, over the table it started from
    double bitsPerCharacter = 0; // the text's cross-entropy under the table, when it has pairs
    std::bitset<SubstitutionTable::Size> searched; // when pairs were found
    // For each byte searched, the log of the odds the model gives its entry against every other
    // it could take, over the part of the text searched.
    std::array<double, SubstitutionTable::Size> margin{};
    bool cancelled = false;
};

// The `count` commonest pairs of small letters of the language, commonest first, by the model:
// P(first) P(second | first).
std::vector<std::string> CommonLetterPairs(const LanguageModel& model, int count);

// Searches the entries of one character of `text`'s bytes that are not `fixed` again, each one
// character or one of the language's commonest letter pairs, from those of `start`: no two the
// same, none the character of another byte of the text or of a fixed entry. The other entries
// stay as they are. The table returned reads the text better than `start` under the model, or
// is `start` itself, with no pairs, when no pair helps.
TwoLetterResult FindTwoLetterEntries(std::string_view text, const SubstitutionTable& start,
                                     const std::bitset<SubstitutionTable::Size>& fixed,
                                     const LanguageModel& model, std::uint64_t seed, double effort,
                                     int threads, const std::atomic<bool>* cancel = nullptr);
