#include "analysis/AssignmentSearch.h"

#include "analysis/CharacterClasses.h"
#include "table/CaseConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// Work is counted in proposals and reported in batches of this many.
constexpr int WorkBatch = 1024;

// A greedy move gives a byte that no other byte has one of this many of the most frequent
// characters at most: a rare one does not improve a text that annealing has already fitted.
constexpr std::size_t CommonTargets = 48;

// A null flag means the search cannot be cancelled. Relaxed order is enough because only the flag
// itself is read.
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The kinds of characters whose targets a search offers each other.
int KindOf(std::uint8_t c)
{
    if (IsLetter1251(c))
        return (c < 0x80 ? 0 : 2) + (IsCapital1251(c) ? 1 : 0);
    if (c >= '0' && c <= '9')
        return 4;
    return 5;
}

// The same letter in the other case; the character itself when it has none.
std::uint8_t OtherCase(std::uint8_t c)
{
    const std::uint8_t lower = ToLower1251(c);
    return lower != c ? lower : ToUpper1251(c);
}

} // namespace

AssignmentSearch::AssignmentSearch(const TextNgrams& text, const LanguageModel& model,
                                   const SearchSpace& space)
    : m_text(text), m_model(model), m_space(space), m_owner(256, -1), m_movable(text.size(), false)
{
    for (const int local : space.movable)
        m_movable[local] = true;
    // A kind's commonest characters, or all of it where the commonest have none: the letters
    // of the other script, and digits.
    for (const std::uint8_t target : space.common)
        m_alike[KindOf(target)].push_back(target);
    for (const std::uint8_t target : space.targets) {
        m_target[target] = true;
        if (std::find(space.common.begin(), space.common.end(), target) == space.common.end() &&
            std::none_of(space.common.begin(), space.common.end(),
                         [&](std::uint8_t c) { return KindOf(c) == KindOf(target); }))
            m_alike[KindOf(target)].push_back(target);
    }
}

NgramScorer& AssignmentSearch::ScorerOf(int order)
{
    const int n = std::clamp(order, 2, TextNgrams::MaxOrder);
    if (!m_scorers[n])
        m_scorers[n] = std::make_unique<NgramScorer>(m_text, m_model, n);
    return *m_scorers[n];
}

void AssignmentSearch::TrackOwners(const std::vector<std::uint8_t>& characters)
{
    std::fill(m_owner.begin(), m_owner.end(), -1);
    for (std::size_t local = 0; local < characters.size(); ++local)
        m_owner[characters[local]] = static_cast<int>(local);
}

int AssignmentSearch::MoveChanges(const NgramScorer& scorer, int local, std::uint8_t target,
                                  NgramScorer::Change* changes) const
{
    const std::uint8_t current = scorer.character(local);
    if (target == current)
        return 0;
    const int owner = m_owner[target];
    if (owner < 0) {
        if (!m_target[target])
            return 0;
        changes[0] = {local, target};
        return 1;
    }
    if (!m_movable[owner])
        return 0;
    changes[0] = {local, target};
    changes[1] = {owner, current};
    return 2;
}

// A character for the byte at `rank`: most often one of the targets, the commonest only while
// `commonOnly`; or the character of a byte of about the same frequency, since most wrong pairs
// are near each other; or the byte's own letter in the other case; or another character of its
// own kind (a Latin letter for a Latin letter, a digit for a digit), since the words of another
// script in a text and its numbers are read wrong together and come right one by one.
std::uint8_t AssignmentSearch::ProposeTarget(const NgramScorer& scorer, int rank, bool commonOnly,
                                             SearchRandom& random) const
{
    const int movable = static_cast<int>(m_space.movable.size());
    const int targets = static_cast<int>(m_space.targets.size());
    const int kind = random.below(16);
    const std::uint8_t current = scorer.character(m_space.movable[rank]);
    if (kind < 4) {
        const int step = 1 + random.below(8);
        const int other = random.below(2) ? rank + step : rank - step;
        if (other >= 0 && other < movable)
            return scorer.character(m_space.movable[other]);
    } else if (kind < 5) {
        return OtherCase(current);
    } else if (kind < 7 && !commonOnly) {
        const std::vector<std::uint8_t>& alike = m_alike[KindOf(current)];
        if (!alike.empty())
            return alike[random.below(static_cast<int>(alike.size()))];
    }
    if ((commonOnly || kind < 13) && !m_space.common.empty())
        return m_space.common[random.below(static_cast<int>(m_space.common.size()))];
    return m_space.targets[random.below(targets)];
}

void AssignmentSearch::Anneal(NgramScorer& scorer, const SearchPlan::Stage& stage,
                              SearchRandom& random, const std::atomic<bool>* cancel,
                              WorkMeter* work)
{
    const int movable = static_cast<int>(m_space.movable.size());
    if (movable == 0 || m_space.targets.empty() || stage.proposals <= 0)
        return;
    double temperature = stage.startTemperature * ScoreUnitsPerNat;
    const double cooling =
        std::pow(stage.endTemperature / stage.startTemperature, 1.0 / stage.proposals);
    const auto commonUntil = static_cast<int>(stage.commonShare * stage.proposals);
    NgramScorer::Change changes[2];
    // The proposals of a last, partial batch are counted when the stage ends.
    struct CountRest
    {
        WorkMeter* work;
        int proposals;
        ~CountRest()
        {
            if (work)
                work->Add(proposals % WorkBatch);
        }
    } countRest{work, stage.proposals};
    for (int i = 0; i < stage.proposals; ++i, temperature *= cooling) {
        if (i % WorkBatch == WorkBatch - 1) {
            if (work)
                work->Add(WorkBatch);
            if (Cancelled(cancel))
                return;
        }
        const int rank = random.below(movable);
        const int local = m_space.movable[rank];
        const std::uint8_t target = ProposeTarget(scorer, rank, i < commonUntil, random);
        const std::uint8_t current = scorer.character(local);
        const int count = MoveChanges(scorer, local, target, changes);
        if (count == 0)
            continue;
        const Score delta = scorer.Propose({changes, static_cast<std::size_t>(count)});
        if (delta >= 0 || random.unit() < std::exp(static_cast<double>(delta) / temperature)) {
            scorer.Accept();
            m_owner[current] = -1;
            for (int k = 0; k < count; ++k)
                m_owner[changes[k].character] = changes[k].local;
            if (scorer.score() > m_bestScore) {
                m_bestScore = scorer.score();
                m_best = scorer.characters();
            }
        } else {
            scorer.Reject();
        }
    }
}

AssignmentSearch::Moves AssignmentSearch::WeighMoves(NgramScorer& scorer, int local)
{
    TrackOwners(scorer.characters());
    Moves moves;
    NgramScorer::Change changes[2];
    for (std::size_t t = 0; t < m_space.targets.size(); ++t) {
        const std::uint8_t target = m_space.targets[t];
        // A swap with any byte, or one of the commoner free characters.
        if (t >= CommonTargets && m_owner[target] < 0)
            continue;
        const int count = MoveChanges(scorer, local, target, changes);
        if (count == 0)
            continue;
        const Score delta = scorer.Propose({changes, static_cast<std::size_t>(count)});
        // Each move is only measured: rejecting it puts the scorer back before the next one is
        // proposed.
        scorer.Reject();
        if (delta > moves.bestDelta)
            moves = {target, delta, moves.weight};
        // A move that changes nothing adds 1 and a losing one less. The cap at 50 nats keeps exp
        // from overflowing the sum.
        moves.weight += std::exp(std::min(static_cast<double>(delta) / ScoreUnitsPerNat, 50.0));
    }
    return moves;
}

bool AssignmentSearch::TryMove(NgramScorer& scorer, int local, std::uint8_t target)
{
    // The scorer may have changed since the move was weighed, so the owners and the gain are
    // worked out afresh.
    TrackOwners(scorer.characters());
    NgramScorer::Change changes[2];
    const int count = MoveChanges(scorer, local, target, changes);
    if (count == 0)
        return false;
    if (scorer.Propose({changes, static_cast<std::size_t>(count)}) <= 0) {
        scorer.Reject();
        return false;
    }
    scorer.Accept();
    return true;
}

SearchOutcome AssignmentSearch::Run(const std::vector<std::uint8_t>& start, const SearchPlan& plan,
                                    std::uint64_t seed, const std::atomic<bool>* cancel,
                                    WorkMeter* work)
{
    SearchRandom random(seed);
    std::vector<std::uint8_t> current = start;
    NgramScorer* last = nullptr;
    for (const SearchPlan::Stage& stage : plan.stages) {
        NgramScorer& scorer = ScorerOf(stage.order);
        scorer.Reset(current);
        TrackOwners(current);
        m_best = current;
        m_bestScore = scorer.score();
        Anneal(scorer, stage, random, cancel, work);
        current = m_best;
        scorer.Reset(current);
        last = &scorer;
    }
    SearchOutcome outcome;
    outcome.characters = current;
    outcome.score = last ? last->score() : 0;
    outcome.cancelled = Cancelled(cancel);
    return outcome;
}
