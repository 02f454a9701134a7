#pragma once

#include "analysis/GuessHypotheses.h"
#include "analysis/WorkMeter.h"

#include <array>
#include <cstdint>
#include <vector>

// The result of a hypothesis: a character for every local byte and its four-gram score.
struct Evaluated
{
    std::vector<std::uint8_t> characters;
    Score score = 0;
    bool cancelled = false;
};

// The hypothesis numbers that keep the searches' random numbers apart: the standard tables
// are 0, the searches of the full guess count up from 1, and the language probe has its own.
inline constexpr int StandardHypothesisNumber = 0;
inline constexpr int FirstSearchNumber = 1;
inline constexpr int ProbeHypothesisNumber = 90;

// Searches one hypothesis of a text and weighs the result, on the settings' threads; the same
// hypothesis, number and seed give the same result on any number of threads.
class HypothesisSearch
{
public:
    HypothesisSearch(const TextNgrams& text, const GuessSettings& settings);

    // The hypothesis's best table, with `effortShare` of the settings' work: restarts annealed
    // with the two- and three-letter statistics, the best of them again with the four-letter
    // ones, then the polish and, at full effort, the regrouping.
    Evaluated Evaluate(const Hypothesis& hypothesis, int number, const LanguageModel& model,
                       double effortShare, WorkMeter* meter) const;

    // The planned work of a hypothesis's search, in proposals.
    std::uint64_t PlannedWork(const Hypothesis& hypothesis, double effortShare) const;

    // How sure the result is of each occurring byte: 0 to 1 (1 for bytes that are not searched).
    std::array<double, 256> Confidence(const Hypothesis& hypothesis,
                                       const std::vector<std::uint8_t>& characters,
                                       const LanguageModel& model) const;

private:
    bool Cancelled() const;
    std::vector<SearchOutcome> AnnealRestarts(const Hypothesis& hypothesis, int number,
                                              const LanguageModel& model, const SearchPlan& plan,
                                              int restarts, WorkMeter* meter) const;
    Evaluated RefineBest(const Hypothesis& hypothesis, int number, const LanguageModel& model,
                         const SearchPlan& plan, std::vector<SearchOutcome> outcomes,
                         WorkMeter* meter) const;
    void Polish(const Hypothesis& hypothesis, const LanguageModel& model, double effortScale,
                Evaluated& result) const;
    void Regroup(const Hypothesis& hypothesis, const LanguageModel& model, int number,
                 Evaluated& result) const;

    const TextNgrams& m_text;
    const GuessSettings& m_settings;
    int m_threads;
};
