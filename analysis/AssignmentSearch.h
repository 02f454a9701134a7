#pragma once

#include "analysis/LanguageModel.h"
#include "analysis/NgramScorer.h"
#include "analysis/SearchRandom.h"
#include "analysis/TextNgrams.h"
#include "analysis/WorkMeter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Which bytes a search may change and what they may become.
struct SearchSpace
{
    std::vector<int> movable;          // local bytes, most frequent in the text first
    std::vector<std::uint8_t> targets; // characters they may take, most frequent first
    // The commonest targets in the language's own letters, space and punctuation, most
    // frequent first: what a search offers the bytes before all the rest.
    std::vector<std::uint8_t> common;
};

// Annealing in stages, each with its n-gram order, its number of proposed moves and a
// temperature (in nats) falling from start to end. In the first `commonShare` of a stage's
// proposals, the characters offered to a byte are only the commonest of the targets, so the
// search settles the letters before rarer signs can take their place.
struct SearchPlan
{
    struct Stage
    {
        int order;
        int proposals;
        double startTemperature;
        double endTemperature;
        double commonShare = 0;
    };
    std::vector<Stage> stages;
};

struct SearchOutcome
{
    std::vector<std::uint8_t> characters; // per local byte
    Score score = 0;                      // under the last stage's order
    bool cancelled = false;
};

// One search over assignments. Start and outcome give every local byte a character; bytes
// that are not movable keep theirs, and no two bytes share one. Each stage ends at the best
// assignment it saw.
class AssignmentSearch
{
public:
    AssignmentSearch(const TextNgrams& text, const LanguageModel& model, const SearchSpace& space);

    SearchOutcome Run(const std::vector<std::uint8_t>& start, const SearchPlan& plan,
                      std::uint64_t seed, const std::atomic<bool>* cancel, WorkMeter* work);

    // The moves of a byte (swaps, and the commoner free characters): the one that raises the
    // score most, with the change of score (at most 0 at a local optimum), and the sum of
    // exp(change in nats) over them all, for the byte's confidence.
    struct Moves
    {
        std::uint8_t bestTarget = 0;
        Score bestDelta = std::numeric_limits<Score>::min();
        double weight = 0;
    };
    Moves WeighMoves(NgramScorer& scorer, int local);
    // Makes the move if it still raises the score; says whether it did.
    bool TryMove(NgramScorer& scorer, int local, std::uint8_t target);

private:
    // The changes that give byte `local` the character `target`: a swap when another movable
    // byte has it; none when a fixed byte has it or it is already the byte's.
    int MoveChanges(const NgramScorer& scorer, int local, std::uint8_t target,
                    NgramScorer::Change* changes) const;
    std::uint8_t ProposeTarget(const NgramScorer& scorer, int rank, bool commonOnly,
                               SearchRandom& random) const;
    void Anneal(NgramScorer& scorer, const SearchPlan::Stage& stage, SearchRandom& random,
                const std::atomic<bool>* cancel, WorkMeter* work);
    void TrackOwners(const std::vector<std::uint8_t>& characters);
    NgramScorer& ScorerOf(int order);

    const TextNgrams& m_text;
    const LanguageModel& m_model;
    const SearchSpace& m_space;
    std::array<std::unique_ptr<NgramScorer>, TextNgrams::MaxOrder + 1> m_scorers;
    std::vector<int> m_owner;    // character -> local byte, -1 when free
    std::vector<bool> m_movable; // per local byte
    std::array<bool, 256> m_target{};
    std::array<std::vector<std::uint8_t>, 6> m_alike; // the targets of each kind (KindOf)
    std::vector<std::uint8_t> m_best;
    Score m_bestScore = 0;
};
