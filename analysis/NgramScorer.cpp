/*
 * Keeps a text's n-gram score current while its characters are changed and changed back. Reset
 * scores every n-gram into a cache. Propose writes the new characters at once but leaves the cache
 * and total alone, holding new scores in m_pending and old characters in m_undo; Accept then
 * commits the first, Reject restores from the second.
 */
#include "analysis/NgramScorer.h"

// The n-grams and the model are held by reference, so both must outlive the scorer.
NgramScorer::NgramScorer(const TextNgrams& text, const LanguageModel& model, int order)
    : m_grams(text.orders[order]), m_model(model), m_order(order), m_characters(text.size()),
      m_index(text.size()), m_cached(m_grams.grams.size()), m_stamp(m_grams.grams.size())
{
}

template <int N> std::int32_t NgramScorer::GramScore(std::uint32_t gram) const
{
    // A gram packs local byte numbers, first one highest: for N = 3, at(0) shifts by 16 and at(2)
    // by 0.
    const auto at = [&](int k) { return m_index[(gram >> (8 * (N - 1 - k))) & 0xFF]; };
    if constexpr (N == 2)
        return m_model.bigram(at(0), at(1));
    else if constexpr (N == 3)
        return m_model.trigram(at(0), at(1), at(2));
    else
        return m_model.fourGram(at(0), at(1), at(2), at(3));
}

void NgramScorer::Reset(std::span<const std::uint8_t> characters)
{
    m_characters.assign(characters.begin(), characters.end());
    for (std::size_t i = 0; i < m_characters.size(); ++i)
        m_index[i] = static_cast<std::uint8_t>(m_model.indexOf(m_characters[i]));
    m_score = 0;
    for (std::size_t g = 0; g < m_grams.grams.size(); ++g) {
        const std::uint32_t gram = m_grams.grams[g];
        m_cached[g] = m_order == 2   ? GramScore<2>(gram)
                      : m_order == 3 ? GramScore<3>(gram)
                                     : GramScore<4>(gram);
        m_score += static_cast<Score>(m_cached[g]) * m_grams.counts[g];
    }
}

template <int N> Score NgramScorer::ProposeOrder(std::span<const Change> changes)
{
    // A new epoch voids all stamps without clearing them. When the counter wraps to 0, old stamps
    // could match again, so they are cleared.
    if (++m_epoch == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_epoch = 1;
    }
    Score delta = 0;
    for (const Change& change : changes) {
        for (const std::uint32_t g : m_grams.holding[change.local]) {
            // An n-gram that holds two changed bytes is listed under both, and must count once.
            if (m_stamp[g] == m_epoch)
                continue;
            m_stamp[g] = m_epoch;
            const std::int32_t score = GramScore<N>(m_grams.grams[g]);
            delta += static_cast<Score>(score - m_cached[g]) * m_grams.counts[g];
            m_pending.emplace_back(g, score);
        }
    }
    return delta;
}

Score NgramScorer::Propose(std::span<const Change> changes)
{
    m_pending.clear();
    m_undo.clear();
    // All changes are written before any rescoring, since an n-gram may hold several changed
    // bytes.
    for (const Change& change : changes) {
        m_undo.push_back({change.local, m_characters[change.local]});
        m_characters[change.local] = change.character;
        m_index[change.local] = static_cast<std::uint8_t>(m_model.indexOf(change.character));
    }
    m_pendingDelta = m_order == 2   ? ProposeOrder<2>(changes)
                     : m_order == 3 ? ProposeOrder<3>(changes)
                                    : ProposeOrder<4>(changes);
    return m_pendingDelta;
}

void NgramScorer::Accept()
{
    for (const auto& [g, score] : m_pending)
        m_cached[g] = score;
    m_score += m_pendingDelta;
    m_pending.clear();
    m_undo.clear();
}

void NgramScorer::Reject()
{
    // Restoring front to back relies on each byte occurring once; a repeated one would end with
    // its intermediate character.
    for (const Change& change : m_undo) {
        m_characters[change.local] = change.character;
        m_index[change.local] = static_cast<std::uint8_t>(m_model.indexOf(change.character));
    }
    m_pending.clear();
    m_undo.clear();
}
