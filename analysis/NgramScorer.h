#pragma once

#include "analysis/LanguageModel.h"
#include "analysis/TextNgrams.h"

#include <cstdint>
#include <span>
#include <vector>

// The score of a text under a character assignment, kept up to date as the assignment
// changes: the sum over the text's distinct n-grams of count times log P(last | the others),
// in both of the model's channels. A proposed change rescores only the n-grams that hold a
// changed byte, and is then kept or dropped.
class NgramScorer
{
public:
    struct Change
    {
        int local;
        std::uint8_t character;
    };

    // `order` at most the model's and the text's.
    NgramScorer(const TextNgrams& text, const LanguageModel& model, int order);

    // Scores the assignment: characters[local byte].
    void Reset(std::span<const std::uint8_t> characters);
    Score score() const { return m_score; }
    int order() const { return m_order; }
    std::uint8_t character(int local) const { return m_characters[local]; }
    const std::vector<std::uint8_t>& characters() const { return m_characters; }

    // The change of score if the bytes took these characters (a byte at most once); Accept or
    // Reject must follow before the next proposal.
    Score Propose(std::span<const Change> changes);
    void Accept();
    void Reject();

private:
    template <int N> Score ProposeOrder(std::span<const Change> changes);
    template <int N> std::int32_t GramScore(std::uint64_t gram) const;
    template <int N> void PrefetchGram(std::uint64_t gram) const;
    std::int32_t ScoreOf(std::uint64_t gram) const;
    void SetCharacter(int local, std::uint8_t character);

    const TextNgrams::Order& m_grams;
    const LanguageModel& m_model;
    int m_order;
    std::vector<std::uint8_t> m_characters;
    std::vector<std::uint8_t> m_symbol; // the model's symbol of each local byte's character
    std::vector<CaseClass> m_caseClass; // and its case class
    std::vector<std::int32_t> m_cached;
    std::vector<std::uint32_t> m_stamp;
    std::uint32_t m_epoch = 0;
    Score m_score = 0;
    Score m_pendingDelta = 0;
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_pending;
    std::vector<std::uint32_t> m_batch; // the n-grams a proposal rescores
    std::vector<Change> m_undo;
};
