/*
 * Looks for the character behind each byte by simulated annealing: one byte at a time is offered
 * another character, and the change in n-gram score decides whether it stays. Run takes the stages
 * in order, each with the scorer of its n-gram order, and hands the assignment one stage ends with
 * to the next. Moves are built from m_owner, the inverse of the scorer's assignment, so the two
 * must agree before a move is made. WeighMoves and TryMove rebuild it themselves, as they work on
 * a scorer the caller supplies.
 */
#include "analysis/AssignmentSearch.h"

#include <cmath>

namespace {

// Work is counted in proposals and reported in batches of this many.
constexpr int WorkBatch = 1024;

// How many of the most frequent characters a greedy move may give a byte that no other byte
// has.
constexpr std::size_t CommonTargets = 48;

// A null flag means the search cannot be cancelled. Relaxed order is enough because only the flag
// itself is read.
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

AssignmentSearch::AssignmentSearch(const TextNgrams& text, const LanguageModel& model,
                                   const SearchSpace& space)
    : m_space(space), m_owner(256, -1), m_movable(text.size(), false), m_rank(text.size(), -1)
{
    // The scorer for an order sits at index order - 2, which Run relies on.
    for (int order = 2; order <= TextNgrams::MaxOrder; ++order)
        m_scorers.emplace_back(text, model, order);
    for (std::size_t i = 0; i < space.movable.size(); ++i) {
        m_movable[space.movable[i]] = true;
        m_rank[space.movable[i]] = static_cast<int>(i);
    }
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
    // Giving byte 3, which has 'a', the character 'b' of byte 5 yields {3, 'b'} and {5, 'a'}: a
    // swap, so that no two bytes end up with one character.
    const int owner = m_owner[target];
    if (owner < 0) {
        changes[0] = {local, target};
        return 1;
    }
    if (!m_movable[owner])
        return 0;
    changes[0] = {local, target};
    changes[1] = {owner, current};
    return 2;
}

void AssignmentSearch::Anneal(NgramScorer& scorer, const SearchPlan::Stage& stage,
                              SearchRandom& random, const std::atomic<bool>* cancel,
                              WorkMeter* work)
{
    const int movable = static_cast<int>(m_space.movable.size());
    const int targets = static_cast<int>(m_space.targets.size());
    if (movable == 0 || stage.proposals <= 0)
        return;
    // Score changes are in score units, so the temperature is brought from nats to the same scale.
    double temperature = stage.startTemperature * ScoreUnitsPerNat;
    // The factor that takes the temperature from start to end in equal ratios: from 2.0 to 0.5 in
    // 2 proposals it is 0.25^(1/2) = 0.5, giving 2.0, 1.0 and then 0.5.
    const double cooling =
        std::pow(stage.endTemperature / stage.startTemperature, 1.0 / stage.proposals);
    NgramScorer::Change changes[2];
    // The proposals of a last, partial batch are counted when the stage ends.
    struct CountRest
    {
        WorkMeter* work;
        int proposals;
        // With 2500 proposals the loop reports 1024 twice and this adds the other 452.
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
        std::uint8_t target;
        if (random.below(8) < 5) {
            // A byte of about the same frequency: most wrong pairs are near each other.
            const int step = 1 + random.below(8);
            // Both ranks belong to movable bytes, so this branch leads to a swap. A rank off
            // either end drops the proposal, which still counts and still cools.
            const int other = random.below(2) ? rank + step : rank - step;
            if (other < 0 || other >= movable)
                continue;
            target = scorer.character(m_space.movable[other]);
        } else {
            target = m_space.targets[random.below(targets)];
        }
        const std::uint8_t current = scorer.character(local);
        const int count = MoveChanges(scorer, local, target, changes);
        if (count == 0)
            continue;
        const Score delta = scorer.Propose({changes, static_cast<std::size_t>(count)});
        // A gain or a tie is always taken. A loss is taken with probability exp(delta /
        // temperature): about 37% when it equals the temperature, and less as the stage cools.
        if (delta >= 0 || random.unit() < std::exp(static_cast<double>(delta) / temperature)) {
            scorer.Accept();
            // The old character is freed first. In a swap the loop then gives it to the other
            // byte; in the opposite order that entry would be lost.
            m_owner[current] = -1;
            for (int k = 0; k < count; ++k)
                m_owner[changes[k].character] = changes[k].local;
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
        // A swap with any byte, or one of the commoner free characters: a rare one does not
        // improve a text that annealing has already fitted.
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
        NgramScorer& scorer = m_scorers[stage.order - 2];
        scorer.Reset(current);
        TrackOwners(current);
        Anneal(scorer, stage, random, cancel, work);
        // The next stage's scorer starts from this assignment. Only characters carry over, since
        // scores of different orders are not comparable.
        current = scorer.characters();
        last = &scorer;
    }
    SearchOutcome outcome;
    outcome.characters = current;
    // A plan without stages returns the start unchanged, with score 0.
    outcome.score = last ? last->score() : 0;
    outcome.cancelled = Cancelled(cancel);
    return outcome;
}
