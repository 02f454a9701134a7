#pragma once

#include "analysis/GuessHypotheses.h"
#include "analysis/WorkMeter.h"

#include <array>
#include <cstdint>
#include <vector>

// The result of a hypothesis: a character for every local byte and its score under the
// model's longest n-grams, over the whole text or over the sample (see HypothesisSearch).
struct Evaluated
{
    std::vector<std::uint8_t> characters;
    Score score = 0;
    bool cancelled = false;
    // A search's result not yet refined over the whole text and polished (HypothesisSearch::
    // Finish), its score over the whole text all the same: what a guess compares before it
    // finishes only the one it keeps.
    bool unfinished = false;
};

// The hypothesis numbers that keep the searches' random numbers apart: the standard tables
// are 0, the searches of the full guess count up from 1, and the language probe has its own.
inline constexpr int StandardHypothesisNumber = 0;
inline constexpr int FirstSearchNumber = 1;
inline constexpr int ProbeHypothesisNumber = 90;
inline constexpr int RefineHypothesisNumber = 100; // and up, one per language

// Searches one hypothesis of a text and weighs the result, on the settings' threads; the same
// hypothesis, number and seed give the same result on any number of threads.
//
// The restarts anneal over `coarse`, a sample of the text of bounded size with the same local
// bytes, so that their cost does not grow with the text; the best of them is then refined
// over the whole `text`.
class HypothesisSearch
{
public:
    HypothesisSearch(const TextNgrams& text, const TextNgrams& coarse,
                     const GuessSettings& settings);

    // The hypothesis's best table, with `effortShare` of the settings' work: Search, then Finish;
    // scored over the whole text.
    Evaluated Evaluate(const Hypothesis& hypothesis, int number, const LanguageModel& model,
                       double effortShare, WorkMeter* meter) const;

    // The restarts annealed over the sample, and the best of them, scored over the sample: what
    // tells which of several languages to search in full.
    Evaluated Search(const Hypothesis& hypothesis, int number, const LanguageModel& model,
                     double effortShare, WorkMeter* meter) const;
    // The best table near `start` (one cooler annealing over the sample, for a start that
    // another language's search found), scored over the sample.
    Evaluated SearchNearby(const Hypothesis& hypothesis, const std::vector<std::uint8_t>& start,
                           int number, const LanguageModel& model, WorkMeter* meter) const;
    // A table found over the sample, refined over the whole text when the sample is not the
    // whole, and polished; scored over the whole text.
    Evaluated Finish(const Hypothesis& hypothesis, std::vector<std::uint8_t> characters, int number,
                     const LanguageModel& model, double effortShare, WorkMeter* meter) const;

    // The planned work of a hypothesis's search, in proposals.
    std::uint64_t PlannedWork(const Hypothesis& hypothesis, const LanguageModel& model,
                              double effortShare) const;

    // For each occurring byte, the log of the odds the model gives its character against
    // every other move of it (+infinity for bytes that are not searched).
    std::array<double, 256> Margins(const Hypothesis& hypothesis,
                                    const std::vector<std::uint8_t>& characters,
                                    const LanguageModel& model) const;

    // The bytes of the sample.
    std::uint64_t sampleLength() const { return m_coarse.length; }

    // The score of an assignment over the whole text, and over the sample.
    Score ScoreOf(const std::vector<std::uint8_t>& characters, const LanguageModel& model) const;
    Score SampleScoreOf(const std::vector<std::uint8_t>& characters,
                        const LanguageModel& model) const;

private:
    bool Cancelled() const;
    SearchOutcome AnnealRestarts(const Hypothesis& hypothesis, const SearchSpace& space, int number,
                                 const LanguageModel& model, const SearchPlan& plan, int restarts,
                                 WorkMeter* meter) const;
    void Regroup(const Hypothesis& hypothesis, const LanguageModel& model, int number,
                 Evaluated& result) const;
    void Polish(const Hypothesis& hypothesis, const LanguageModel& model, Evaluated& result) const;

    const TextNgrams& m_text;
    const TextNgrams& m_coarse;
    const GuessSettings& m_settings;
    int m_threads;
};
