#pragma once

#include "analysis/BuiltInModels.h"
#include "table/SubstitutionTable.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct GuessSettings
{
    // None: the guesser picks the language whose model reads the text best.
    std::optional<Language> language;
    // The table to start from: entries of bytes that do not occur in the text are kept.
    SubstitutionTable start;
    // Entries of `start` that are given: kept as they are, and their characters are taken.
    std::bitset<SubstitutionTable::Size> fixed;
    // Entries to start the search from (byte, character), such as a crib's; not kept fixed.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> hints;
    std::uint64_t seed = 1;
    int threads = 0; // 0: every core
    // Set from another thread to stop the guess early; the result is then marked cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // The share of the work done, 0 to 1, called from the guess's threads one at a time.
    std::function<void(double)> progress;
    // Scales the search's work: 1 is the default; less is quicker and less sure.
    double effort = 1.0;
    // Of each byte value, over the whole input when the texts are a sample of it.
    std::optional<std::array<std::uint64_t, 256>> counts;
};

// How a guess found its table.
enum class GuessMethod
{
    EmptyText,         // nothing to guess from
    StandardTable,     // a code page or layout preset: GuessResult::standardTable names it
    LettersScrambled,  // only the Cyrillic letters 0xC0-0xFF searched, the rest kept
    AsciiKept,         // only the upper half 0x80-0xFF searched
    AllBytesScrambled, // every byte searched
    WithoutSpaces,     // every byte searched, as a text without spaces, tabs or line breaks
    TwoLetterEntries,  // every byte searched, some bytes given a pair of letters each
};

struct GuessResult
{
    SubstitutionTable table;
    std::bitset<SubstitutionTable::Size> occurring;
    // For each occurring byte, how sure the guess is of its entry: 0 to 1 (1 for a given
    // entry); 0 for bytes that do not occur.
    std::array<double, SubstitutionTable::Size> confidence{};
    // For each searched byte, what its confidence is calibrated from: the log of the odds the
    // model gives its entry against every other move (+infinity for a byte not searched).
    std::array<double, SubstitutionTable::Size> margin{};
    Language language = Language::Russian;
    GuessMethod method = GuessMethod::EmptyText;
    std::string standardTable; // with GuessMethod::StandardTable, as StandardTables() names it
    // The decoded text's cross-entropy under the language's model, in bits per character.
    double bitsPerCharacter = 0;
    bool cancelled = false;
    std::string error; // a model that could not be loaded; empty otherwise
};

// Finds the table under which the texts read most like the language: the standard tables,
// then searches with only the Cyrillic letters, only the upper half, and every byte free,
// the best of them by score with a margin that favours the narrower explanation. Every
// occurring byte that is not given gets one character, and no two bytes the same one. The
// same texts, settings and seed give the same result on any number of threads. The search
// reads the first 16 KiB of the texts; bytes that occur only later get the commonest
// characters left, with no confidence.
GuessResult GuessTable(std::span<const std::string_view> texts, const GuessSettings& settings);
