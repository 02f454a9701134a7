/*
 * Keeps a text's score current while a search tries out characters for its bytes. A reset scores
 * every n-gram and caches the results; after that, a proposal writes the new characters at once
 * but holds the new n-gram scores aside. Accepting moves those scores into the cache and the
 * total, while rejecting only puts the old characters back. The scorer refers to the text's
 * n-grams and the model without copying them, so both must outlive it.
 */
#include "analysis/NgramScorer.h"

#include <algorithm>

NgramScorer::NgramScorer(const TextNgrams& text, const LanguageModel& model, int order)
    : m_grams(text.orders[std::min({order, model.order(), text.order})]), m_model(model),
      m_order(std::min({order, model.order(), text.order})), m_characters(text.size()),
      m_symbol(text.size()), m_caseClass(text.size()), m_cached(m_grams.grams.size()),
      m_stamp(m_grams.grams.size())
{
}

// The n-gram packs local byte numbers, not characters, the first one highest: with N = 3, 0x020507
// means locals 2, 5 and 7. The last character is scored for its case after the classes of the two
// before it; a pair has only one before it, so Start stands in for the other.
template <int N> std::int32_t NgramScorer::GramScore(std::uint64_t gram) const
{
    std::uint8_t locals[N];
    std::uint8_t symbols[N];
    for (int k = 0; k < N; ++k) {
        locals[k] = static_cast<std::uint8_t>((gram >> (8 * (N - 1 - k))) & 0xFF);
        symbols[k] = m_symbol[locals[k]];
    }
    CaseClass beforeThat = CaseClass::Start;
    if constexpr (N >= 3)
        beforeThat = m_caseClass[locals[N - 3]];
    return m_model.SymbolScore(symbols, N) +
           m_model.CaseScore(m_characters[locals[N - 1]], m_caseClass[locals[N - 2]], beforeThat);
}

template <int N> void NgramScorer::PrefetchGram(std::uint64_t gram) const
{
    std::uint8_t symbols[N];
    for (int k = 0; k < N; ++k)
        symbols[k] = m_symbol[(gram >> (8 * (N - 1 - k))) & 0xFF];
    m_model.PrefetchSymbolScore(symbols, N);
}

std::int32_t NgramScorer::ScoreOf(std::uint64_t gram) const
{
    switch (m_order) {
    case 2:
        return GramScore<2>(gram);
    case 3:
        return GramScore<3>(gram);
    case 4:
        return GramScore<4>(gram);
    case 5:
        return GramScore<5>(gram);
    default:
        return GramScore<6>(gram);
    }
}

void NgramScorer::SetCharacter(int local, std::uint8_t character)
{
    m_characters[local] = character;
    m_symbol[local] = static_cast<std::uint8_t>(m_model.symbolOf(character));
    m_caseClass[local] = CaseClassOf(character);
}

// Sets all characters before scoring, since an n-gram may hold any of them.
void NgramScorer::Reset(std::span<const std::uint8_t> characters)
{
    for (std::size_t i = 0; i < characters.size(); ++i)
        SetCharacter(static_cast<int>(i), characters[i]);
    m_score = 0;
    for (std::size_t g = 0; g < m_grams.grams.size(); ++g) {
        m_cached[g] = ScoreOf(m_grams.grams[g]);
        m_score += static_cast<Score>(m_cached[g]) * m_grams.counts[g];
    }
}

template <int N> Score NgramScorer::ProposeOrder(std::span<const Change> changes)
{
    // Stamps mark the n-grams already gathered in this proposal without clearing the array each
    // time. When the counter wraps to 0, old stamps could match again, so they are cleared and
    // counting restarts at 1.
    if (++m_epoch == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_epoch = 1;
    }
    // The n-grams to rescore are gathered first and their look-ups started together.
    m_batch.clear();
    for (const Change& change : changes) {
        for (const std::uint32_t g : m_grams.holding[change.local]) {
            // An n-gram holding two changed bytes is listed under both, and its difference must
            // count once.
            if (m_stamp[g] == m_epoch)
                continue;
            m_stamp[g] = m_epoch;
            m_batch.push_back(g);
            if constexpr (N >= 4)
                PrefetchGram<N>(m_grams.grams[g]);
        }
    }
    Score delta = 0;
    for (const std::uint32_t g : m_batch) {
        const std::int32_t score = GramScore<N>(m_grams.grams[g]);
        // With a cached score of -120, a new one of -100 and a count of 3, this adds 60.
        delta += static_cast<Score>(score - m_cached[g]) * m_grams.counts[g];
        m_pending.emplace_back(g, score);
    }
    return delta;
}

// From here until Accept or Reject, the characters are the proposed ones while score() is still
// the old total.
Score NgramScorer::Propose(std::span<const Change> changes)
{
    m_pending.clear();
    m_undo.clear();
    for (const Change& change : changes) {
        // The old character has to be saved before SetCharacter overwrites it.
        m_undo.push_back({change.local, m_characters[change.local]});
        SetCharacter(change.local, change.character);
    }
    switch (m_order) {
    case 2:
        m_pendingDelta = ProposeOrder<2>(changes);
        break;
    case 3:
        m_pendingDelta = ProposeOrder<3>(changes);
        break;
    case 4:
        m_pendingDelta = ProposeOrder<4>(changes);
        break;
    case 5:
        m_pendingDelta = ProposeOrder<5>(changes);
        break;
    default:
        m_pendingDelta = ProposeOrder<6>(changes);
        break;
    }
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
    // The cache and the total were not touched by the proposal, so the characters are all there is
    // to restore.
    for (const Change& change : m_undo)
        SetCharacter(change.local, change.character);
    m_pending.clear();
    m_undo.clear();
}
