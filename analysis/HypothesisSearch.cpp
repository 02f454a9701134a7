#include "analysis/HypothesisSearch.h"

#include "analysis/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Rounds of the greedy polish at most: each makes the moves that still improve. Defended by
// the guess-accuracy rows "all 256 bytes scrambled" (make bench): more rounds changed nothing.
constexpr int MaxPolishRounds = 8;
// A stage proposes this many moves at most, whatever the input: a text of all 256 byte values
// would otherwise ask for millions. Defended by the time of a guess of all 256 values
// (GuessAndCribFuzzer's inputs) and the 8 KiB rows of the guess-accuracy table.
constexpr double MaxStageProposals = 400000;

// Each search draws its random numbers from a stream of its own: the restart's number plus
// the offset of its stage, so that a stage added or changed leaves the others' numbers alone.
enum class SeedStream : int
{
    CoarseRestart = 0,
    FineRestart = 1000,
    Regroup = 2000,
};

std::uint64_t RestartSeed(std::uint64_t seed, int hypothesis, SeedStream stream, int restart)
{
    const int number = static_cast<int>(stream) + restart;
    SearchRandom random(seed ^ (static_cast<std::uint64_t>(hypothesis) << 40) ^
                        static_cast<std::uint64_t>(number) << 8);
    return random.next();
}

// How hard a search works, from the text's length and the number of bytes it moves.
struct Effort
{
    int restarts;
    SearchPlan coarse; // the two- and three-letter stages, for every restart
    SearchPlan fine;   // the four-letter stage, for the best restarts
};

// Restarts and proposals per stage, defended by the guess-accuracy rows "all 256 bytes
// scrambled" and "Cyrillic letters scrambled" at every size (make bench): short texts are
// cheap to search and need the most restarts; the proposals grow with the square of the bytes
// moved, since each byte may take any of the others' characters.
Effort EffortFor(std::uint64_t length, std::size_t movable, double scale)
{
    const double m = std::max<double>(8, static_cast<double>(movable));
    const auto proposals = [&](double perByteSquared) {
        return static_cast<int>(
            std::clamp(perByteSquared * m * m * scale, 1000.0, MaxStageProposals));
    };
    Effort effort;
    effort.restarts = length <= 700 ? 30 : length <= 1500 ? 24 : length <= 3000 ? 16 : 12;
    // Less effort, fewer restarts too, down to two.
    effort.restarts =
        std::max(2, static_cast<int>(std::lround(effort.restarts * std::min(1.0, 4 * scale))));
    effort.coarse.stages = {{2, proposals(20), 10.0, 0.2}, {3, proposals(10), 10.0, 0.2}};
    effort.fine.stages = {{4, proposals(3), 5.0, 0.2}};
    return effort;
}

// How many restarts go on to the four-letter statistics: the best quarter (the guess-accuracy
// rows at 500 B to 2 KiB gained nothing from more).
int FineRestarts(int restarts)
{
    return std::max(1, restarts / 4);
}

// A restart's start: the hypothesis's start, after a few random swaps of bytes of about the
// same frequency (none for the first restart).
std::vector<std::uint8_t> RestartStart(const Hypothesis& hypothesis, std::uint64_t seed,
                                       int restart)
{
    std::vector<std::uint8_t> start = hypothesis.start;
    const auto& movable = hypothesis.space.movable;
    const int size = static_cast<int>(movable.size());
    if (restart == 0 || size < 2)
        return start;
    SearchRandom random(seed);
    for (int k = 0; k < size / 2; ++k) {
        const int a = random.below(size);
        const int b = std::min(size - 1, a + 1 + random.below(3));
        std::swap(start[movable[a]], start[movable[b]]);
    }
    return start;
}

// Groups of characters whose bytes are searched again together (HypothesisSearch::Regroup).
enum class CharacterGroup
{
    Latin,            // A-Z, a-z
    CyrillicCapitals, // А-Я, Ё
    Capitals,         // both kinds of capitals
    Signs,            // everything but letters: digits, punctuation, line breaks
};
constexpr int GroupCount = 4;
// Generations and tries of the regrouping, defended by the guess-accuracy rows of Russian at
// 2 and 8 KiB (make bench), where the Latin letters and capitals of a text need it.
constexpr int RegroupGenerations = 2;
constexpr int RegroupTries = 16;

bool InGroup(std::uint8_t c, CharacterGroup group)
{
    const bool latinCapital = c >= 'A' && c <= 'Z';
    const bool latin = latinCapital || (c >= 'a' && c <= 'z');
    const bool cyrillicCapital = (c >= 0xC0 && c <= 0xDF) || c == 0xA8;
    const bool cyrillic = cyrillicCapital || c >= 0xE0 || c == 0xB8;
    switch (group) {
    case CharacterGroup::Latin:
        return latin;
    case CharacterGroup::CyrillicCapitals:
        return cyrillicCapital;
    case CharacterGroup::Capitals:
        return latinCapital || cyrillicCapital;
    case CharacterGroup::Signs:
        return !latin && !cyrillic;
    }
    return false;
}

// The group's characters dealt out again at random among its bytes, and annealed with the
// other bytes held.
Evaluated RegroupOnce(const TextNgrams& text, const Hypothesis& hypothesis,
                      const LanguageModel& model, const std::vector<std::uint8_t>& characters,
                      CharacterGroup group, std::uint64_t seed, const std::atomic<bool>* cancel)
{
    SearchSpace space;
    std::array<bool, 256> held{};
    for (const int local : hypothesis.space.movable) {
        held[characters[local]] = true;
        if (InGroup(characters[local], group))
            space.movable.push_back(local);
    }
    for (const std::uint8_t target : hypothesis.space.targets) {
        if (InGroup(target, group) &&
            (!held[target] ||
             std::find_if(space.movable.begin(), space.movable.end(), [&](int local) {
                 return characters[local] == target;
             }) != space.movable.end()))
            space.targets.push_back(target);
    }
    Evaluated tried{characters, 0, false};
    if (space.movable.size() < 2) {
        tried.score = std::numeric_limits<Score>::min();
        return tried;
    }
    SearchRandom random(seed);
    for (std::size_t i = space.movable.size() - 1; i > 0; --i)
        std::swap(tried.characters[space.movable[i]],
                  tried.characters[space.movable[random.below(static_cast<int>(i) + 1)]]);
    const double m = static_cast<double>(space.movable.size());
    SearchPlan plan;
    plan.stages = {{4, static_cast<int>(std::max(2000.0, 8 * m * m)), 3.0, 0.1}};
    AssignmentSearch search(text, model, space);
    const SearchOutcome outcome =
        search.Run(tried.characters, plan, random.next(), cancel, nullptr);
    return {outcome.characters, outcome.score, outcome.cancelled};
}

} // namespace

HypothesisSearch::HypothesisSearch(const TextNgrams& text, const GuessSettings& settings)
    : m_text(text), m_settings(settings),
      m_threads(settings.threads > 0 ? settings.threads : DefaultThreadCount())
{
}

bool HypothesisSearch::Cancelled() const
{
    return m_settings.cancel && m_settings.cancel->load();
}

Evaluated HypothesisSearch::Evaluate(const Hypothesis& hypothesis, int number,
                                     const LanguageModel& model, double effortShare,
                                     WorkMeter* meter) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty()) {
        NgramScorer scorer(m_text, model, 4);
        scorer.Reset(hypothesis.start);
        return {hypothesis.start, scorer.score(), false};
    }
    const double effortScale = effortShare * hypothesis.effort;
    const Effort effort = EffortFor(m_text.length, hypothesis.space.movable.size(), effortScale);
    Evaluated result = RefineBest(
        hypothesis, number, model, effort.fine,
        AnnealRestarts(hypothesis, number, model, effort.coarse, effort.restarts, meter), meter);
    if (!result.cancelled) {
        Polish(hypothesis, model, effortScale, result);
        if (effortScale >= 1.0)
            Regroup(hypothesis, model, number, result);
    }
    return result;
}

// Every restart with the two- and three-letter statistics, which are quick.
std::vector<SearchOutcome> HypothesisSearch::AnnealRestarts(const Hypothesis& hypothesis,
                                                            int number, const LanguageModel& model,
                                                            const SearchPlan& plan, int restarts,
                                                            WorkMeter* meter) const
{
    std::vector<SearchOutcome> outcomes(restarts);
    ParallelFor(restarts, m_threads, [&](int restart) {
        const std::uint64_t seed =
            RestartSeed(m_settings.seed, number, SeedStream::CoarseRestart, restart);
        AssignmentSearch search(m_text, model, hypothesis.space);
        outcomes[restart] = search.Run(RestartStart(hypothesis, seed, restart), plan, seed,
                                       m_settings.cancel, meter);
    });
    return outcomes;
}

// The best restarts go on with the four-letter statistics; the best of them is the result.
Evaluated HypothesisSearch::RefineBest(const Hypothesis& hypothesis, int number,
                                       const LanguageModel& model, const SearchPlan& plan,
                                       std::vector<SearchOutcome> outcomes, WorkMeter* meter) const
{
    std::vector<std::size_t> ranked(outcomes.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        return outcomes[a].score > outcomes[b].score;
    });
    ranked.resize(FineRestarts(static_cast<int>(outcomes.size())));
    std::vector<SearchOutcome> refined(ranked.size());
    ParallelFor(static_cast<int>(ranked.size()), m_threads, [&](int i) {
        const std::uint64_t seed = RestartSeed(m_settings.seed, number, SeedStream::FineRestart, i);
        AssignmentSearch search(m_text, model, hypothesis.space);
        refined[i] =
            search.Run(outcomes[ranked[i]].characters, plan, seed, m_settings.cancel, meter);
    });
    std::size_t best = 0;
    for (std::size_t i = 1; i < refined.size(); ++i) {
        if (refined[i].score > refined[best].score)
            best = i;
    }
    return {refined[best].characters, refined[best].score, refined[best].cancelled};
}

// Groups of bytes that a search tends to get wrong together, such as the Latin letters of a
// Russian text, which need many swaps at once to come right: their characters shuffled among
// them and annealed again with the other bytes held, many times over, keeping what scores
// better. The number of tries is fixed, so the result does not depend on the threads.
void HypothesisSearch::Regroup(const Hypothesis& hypothesis, const LanguageModel& model, int number,
                               Evaluated& result) const
{
    for (int generation = 0; generation < RegroupGenerations; ++generation) {
        std::vector<Evaluated> tries(RegroupTries);
        ParallelFor(RegroupTries, m_threads, [&](int i) {
            const std::uint64_t seed = RestartSeed(m_settings.seed, number, SeedStream::Regroup,
                                                   generation * RegroupTries + i);
            tries[i] =
                RegroupOnce(m_text, hypothesis, model, result.characters,
                            static_cast<CharacterGroup>(i % GroupCount), seed, m_settings.cancel);
        });
        for (const Evaluated& tried : tries) {
            if (tried.score > result.score)
                result = tried;
        }
        if (Cancelled())
            return;
    }
}

// Rounds of greedy improvement: every byte's best move weighed in parallel, then the improving
// ones made, best first, as long as each still improves; until a round makes none. The order
// of the moves is fixed, so the result does not depend on the threads.
void HypothesisSearch::Polish(const Hypothesis& hypothesis, const LanguageModel& model,
                              double effortScale, Evaluated& result) const
{
    const auto& movable = hypothesis.space.movable;
    AssignmentSearch master(m_text, model, hypothesis.space);
    NgramScorer scorer(m_text, model, 4);
    scorer.Reset(result.characters);
    const int rounds = effortScale >= 1.0 ? MaxPolishRounds : 1;
    for (int round = 0; round < rounds; ++round) {
        if (Cancelled())
            break;
        std::vector<AssignmentSearch::Moves> moves(movable.size());
        ParallelFor(static_cast<int>(movable.size()), m_threads, [&](int i) {
            AssignmentSearch search(m_text, model, hypothesis.space);
            NgramScorer own(m_text, model, 4);
            own.Reset(scorer.characters());
            moves[i] = search.WeighMoves(own, movable[i]);
        });
        std::vector<std::size_t> order(movable.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return moves[a].bestDelta > moves[b].bestDelta;
        });
        bool moved = false;
        for (const std::size_t i : order) {
            if (moves[i].bestDelta <= 0)
                break;
            moved |= master.TryMove(scorer, movable[i], moves[i].bestTarget);
        }
        if (!moved)
            break;
    }
    result.characters = scorer.characters();
    result.score = scorer.score();
}

std::uint64_t HypothesisSearch::PlannedWork(const Hypothesis& hypothesis, double effortShare) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty())
        return 0;
    const Effort effort =
        EffortFor(m_text.length, hypothesis.space.movable.size(), effortShare * hypothesis.effort);
    std::uint64_t work = 0;
    for (const auto& stage : effort.coarse.stages)
        work += static_cast<std::uint64_t>(stage.proposals) * effort.restarts;
    for (const auto& stage : effort.fine.stages)
        work += static_cast<std::uint64_t>(stage.proposals) * FineRestarts(effort.restarts);
    return work;
}

std::array<double, 256> HypothesisSearch::Confidence(const Hypothesis& hypothesis,
                                                     const std::vector<std::uint8_t>& characters,
                                                     const LanguageModel& model) const
{
    std::array<double, 256> confidence{};
    for (int local = 0; local < m_text.size(); ++local)
        confidence[m_text.bytes[local]] = 1.0;
    const auto& movable = hypothesis.space.movable;
    if (hypothesis.standard)
        return confidence;
    ParallelFor(static_cast<int>(movable.size()), m_threads, [&](int i) {
        AssignmentSearch search(m_text, model, hypothesis.space);
        NgramScorer scorer(m_text, model, 4);
        scorer.Reset(characters);
        confidence[m_text.bytes[movable[i]]] =
            1.0 / (1.0 + search.WeighMoves(scorer, movable[i]).weight);
    });
    return confidence;
}
