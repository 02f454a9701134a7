#pragma once

#include "analysis/AssignmentSearch.h"
#include "analysis/StandardTables.h"
#include "analysis/TableGuesser.h"
#include "analysis/TextNgrams.h"

#include <array>
#include <cstdint>
#include <vector>

// The guess's view of the bytes: which are given, and which characters are taken.
struct Givens
{
    std::vector<bool> fixed;                  // per local byte
    std::vector<std::uint8_t> fixedCharacter; // per local byte, for the fixed ones
    std::array<bool, 256> taken{};            // characters of one-character given entries
    std::uint8_t opaque = 0x98;               // stands for given entries of 0 or 2+ characters
};

Givens ReadGivens(const TextNgrams& text, const GuessSettings& settings,
                  const LanguageModel& model);

// One explanation of the text: a standard table, or a search over some bytes.
struct Hypothesis
{
    GuessMethod method = GuessMethod::StandardTable;
    SearchSpace space;
    std::vector<std::uint8_t> start;         // per local byte
    const StandardTable* standard = nullptr; // a standard table's entries, not searched
    double penalty = 0;                      // nats: the log of how many tables it allows
    double effort = 1;                       // its search's work, for the settings' effort 1
};

Hypothesis StandardHypothesis(const StandardTable& standard, const TextNgrams& text,
                              const Givens& givens);

// The searches, narrowest first: only the Cyrillic letters scrambled, only the upper half, and
// every byte (always the last); for a model of text without spaces, every byte as such a text.
std::vector<Hypothesis> SearchHypotheses(const TextNgrams& text, const Givens& givens,
                                         const LanguageModel& model, const GuessSettings& settings);
