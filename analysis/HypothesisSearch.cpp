#include "analysis/HypothesisSearch.h"

#include "analysis/CharacterClasses.h"
#include "analysis/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Rounds of the greedy polish at most: each makes the moves that still improve; after the
// refinement over the whole text a round or two makes the last few, and each costs as much as
// a long stretch of annealing.
constexpr int MaxPolishRounds = 3;

// The work of a search in scored n-grams, whatever the input: the restarts together, and the
// refinement over the whole text, which is one annealing on one thread and has the polish after
// it. At these figures a guess of 1 KiB takes about a second on a machine of 15 cores and one
// of 8 KiB about three, and a text of all 256 byte values is bounded like any other.
constexpr double RestartsWork = 3e8;
constexpr double RefineWork = 2e7;

// A search near a start that is mostly right: a tenth of the work of a full search, from a
// temperature at which the wrong letters move and the right ones stay.
constexpr double NearbyEffort = 0.1;
constexpr double NearbyTemperature = 1.0;

// Each search draws its random numbers from a stream of its own: the restart's number plus
// the offset of its stage, so that a stage added or changed leaves the others' numbers alone.
enum class SeedStream : int
{
    Restart = 0,
    Refine = 1000,
    Nearby = 2000,
    Regroup = 3000,
};

std::uint64_t RestartSeed(std::uint64_t seed, int hypothesis, SeedStream stream, int restart)
{
    const int number = static_cast<int>(stream) + restart;
    SearchRandom random(seed ^ (static_cast<std::uint64_t>(hypothesis) << 40) ^
                        static_cast<std::uint64_t>(number) << 8);
    return random.next();
}

// The n-grams a proposal rescores on average: those holding one of the two bytes it changes.
double ProposalCost(const TextNgrams& text, int order, const std::vector<int>& movable)
{
    const TextNgrams::Order& grams = text.orders[std::min(order, text.order)];
    double holding = 0;
    for (const int local : movable)
        holding += static_cast<double>(grams.holding[local].size());
    return std::max(1.0, 2 * holding / std::max<double>(1, static_cast<double>(movable.size())));
}

// How hard a search works, from the bytes it moves and what a proposal costs.
struct Effort
{
    int restarts = 0;
    SearchPlan restart; // for each restart, over the sample
    SearchPlan refine;  // for the best restart, over the whole text
};

// Restarts, proposals and temperatures, defended by the guess-accuracy table (make bench): at
// 128 B to 1 KiB the restarts decide, and a start hotter than a few nats lets the search
// wander into assignments of digits and signs that read as nothing; the commonest characters
// first keep it on the letters until they settle. Most of a restart's proposals are weighed
// with three characters of context, whose tables are small and quick to read, which finds the
// letters; the last ones with the model's full context, which settles the rest.
constexpr int Restarts = 16;
constexpr int MaxRestarts = 64;
constexpr double ProposalsPerByteSquared = 60;
constexpr double CoarseShare = 0.8;
constexpr double FineShare = 0.1;
constexpr int CoarseOrder = 3;
constexpr double StartTemperature = 2.5;
constexpr double MiddleTemperature = 0.5;
constexpr double EndTemperature = 0.05;
constexpr double CommonShare = 0.7;

Effort EffortFor(const TextNgrams& coarse, const TextNgrams& text, const SearchSpace& space,
                 int order, double scale)
{
    const double m = std::max<double>(8, static_cast<double>(space.movable.size()));
    Effort effort;
    const double restartCost = ProposalCost(coarse, order, space.movable);
    const double proposals =
        std::clamp(ProposalsPerByteSquared * m * m * scale, 2000.0,
                   std::max(2000.0, RestartsWork * scale / Restarts / restartCost));
    // A short text costs little a restart: the work left goes to more restarts, which is what a
    // short text needs.
    const double affordable = RestartsWork * scale / (proposals * restartCost);
    effort.restarts = std::clamp(static_cast<int>(affordable), 2,
                                 std::max(2, static_cast<int>(MaxRestarts * std::min(1.0, scale))));
    effort.restarts =
        std::max(effort.restarts,
                 std::max(2, static_cast<int>(std::lround(Restarts * std::min(1.0, 4 * scale)))));
    effort.restart.stages = {
        {CoarseOrder, static_cast<int>(proposals * CoarseShare), StartTemperature,
         MiddleTemperature, CommonShare},
        {order, static_cast<int>(proposals * FineShare), MiddleTemperature, EndTemperature, 0}};
    if (&coarse != &text) {
        const double refineCost = ProposalCost(text, order, space.movable);
        const double refineProposals = std::clamp(
            10 * m * m * scale, 1000.0, std::max(1000.0, RefineWork * scale / refineCost));
        effort.refine.stages = {{order, static_cast<int>(refineProposals), 0.7, EndTemperature, 0}};
    }
    return effort;
}

// A restart's start: the hypothesis's start, after a few random swaps of bytes of about the
// same frequency (none for the first restart).
std::vector<std::uint8_t> RestartStart(const Hypothesis& hypothesis, const SearchSpace& space,
                                       std::uint64_t seed, int restart)
{
    std::vector<std::uint8_t> start = hypothesis.start;
    const auto& movable = space.movable;
    const int size = static_cast<int>(movable.size());
    if (restart == 0 || size < 2)
        return start;
    SearchRandom random(seed);
    for (int k = 0; k < size; ++k) {
        const int a = random.below(size);
        const int b = std::min(size - 1, a + 1 + random.below(4));
        std::swap(start[movable[a]], start[movable[b]]);
    }
    return start;
}

// The hypothesis's space less the bytes the sample does not have, which the restarts cannot
// tell anything of.
SearchSpace SampledSpace(const SearchSpace& space, const TextNgrams& coarse)
{
    SearchSpace sampled = space;
    std::erase_if(sampled.movable, [&](int local) { return coarse.byteCounts[local] == 0; });
    return sampled;
}

// Groups of characters whose bytes are searched again together (HypothesisSearch::Regroup):
// the words of the other script in a text, its capitals and its signs are each few and need
// many moves at once to come right.
enum class CharacterGroup
{
    Latin,            // A-Z, a-z
    CyrillicCapitals, // the capitals of the code page's Cyrillic letters
    Capitals,         // both kinds of capitals
    Signs,            // everything but letters: digits, punctuation, line breaks
};
constexpr int GroupCount = 4;
// Generations and tries of the regrouping, defended by the guess-accuracy rows of mixed Russian
// and Latin text and of capitals (make bench).
constexpr int RegroupGenerations = 2;
constexpr int RegroupTries = 8;

bool InGroup(std::uint8_t c, CharacterGroup group)
{
    const bool letter = IsLetter1251(c);
    const bool latin = letter && c < 0x80;
    switch (group) {
    case CharacterGroup::Latin:
        return latin;
    case CharacterGroup::CyrillicCapitals:
        return !latin && IsCapital1251(c);
    case CharacterGroup::Capitals:
        return IsCapital1251(c);
    case CharacterGroup::Signs:
        return !letter;
    }
    return false;
}

// The group's characters dealt out again at random among its bytes, and annealed with the
// other bytes held; free characters of the group may be taken.
Evaluated RegroupOnce(const TextNgrams& text, const Hypothesis& hypothesis,
                      const LanguageModel& model, const std::vector<std::uint8_t>& characters,
                      CharacterGroup group, std::uint64_t seed, const std::atomic<bool>* cancel)
{
    SearchSpace space;
    std::array<bool, 256> held{}, inGroup{};
    for (const int local : hypothesis.space.movable) {
        held[characters[local]] = true;
        if (text.byteCounts[local] > 0 && InGroup(characters[local], group)) {
            space.movable.push_back(local);
            inGroup[characters[local]] = true;
        }
    }
    for (const std::uint8_t target : hypothesis.space.targets) {
        if (InGroup(target, group) && (!held[target] || inGroup[target]))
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
    plan.stages = {{model.order(), static_cast<int>(std::max(2000.0, 8 * m * m)), 3.0, 0.1, 0}};
    AssignmentSearch search(text, model, space);
    const SearchOutcome outcome =
        search.Run(tried.characters, plan, random.next(), cancel, nullptr);
    return {outcome.characters, outcome.score, outcome.cancelled};
}

} // namespace

HypothesisSearch::HypothesisSearch(const TextNgrams& text, const TextNgrams& coarse,
                                   const GuessSettings& settings)
    : m_text(text), m_coarse(coarse), m_settings(settings),
      m_threads(settings.threads > 0 ? settings.threads : DefaultThreadCount())
{
}

bool HypothesisSearch::Cancelled() const
{
    return m_settings.cancel && m_settings.cancel->load();
}

Score HypothesisSearch::ScoreOf(const std::vector<std::uint8_t>& characters,
                                const LanguageModel& model) const
{
    NgramScorer scorer(m_text, model, model.order());
    scorer.Reset(characters);
    return scorer.score();
}

Score HypothesisSearch::SampleScoreOf(const std::vector<std::uint8_t>& characters,
                                      const LanguageModel& model) const
{
    NgramScorer scorer(m_coarse, model, model.order());
    scorer.Reset(characters);
    return scorer.score();
}

Evaluated HypothesisSearch::Evaluate(const Hypothesis& hypothesis, int number,
                                     const LanguageModel& model, double effortShare,
                                     WorkMeter* meter) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty())
        return {hypothesis.start, ScoreOf(hypothesis.start, model), false};
    const Evaluated searched = Search(hypothesis, number, model, effortShare, meter);
    if (searched.cancelled)
        return searched;
    return Finish(hypothesis, searched.characters, number, model, effortShare, meter);
}

Evaluated HypothesisSearch::Search(const Hypothesis& hypothesis, int number,
                                   const LanguageModel& model, double effortShare,
                                   WorkMeter* meter) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty())
        return {hypothesis.start, SampleScoreOf(hypothesis.start, model), false};
    const SearchSpace sampled = SampledSpace(hypothesis.space, m_coarse);
    const Effort effort = EffortFor(m_coarse, m_text, sampled, model.order(), effortShare);
    const SearchOutcome restarted =
        AnnealRestarts(hypothesis, sampled, number, model, effort.restart, effort.restarts, meter);
    Evaluated result{restarted.characters, SampleScoreOf(restarted.characters, model),
                     restarted.cancelled};
    if (!result.cancelled && effortShare >= 1.0)
        Regroup(hypothesis, model, number, result);
    return result;
}

// Groups of bytes that a search tends to get wrong together: their characters shuffled among
// them and annealed again over the sample with the other bytes held, several times over, keeping
// what scores better. The number of tries is fixed, so the result does not depend on the
// threads.
void HypothesisSearch::Regroup(const Hypothesis& hypothesis, const LanguageModel& model, int number,
                               Evaluated& result) const
{
    for (int generation = 0; generation < RegroupGenerations; ++generation) {
        std::vector<Evaluated> tries(RegroupTries);
        ParallelFor(RegroupTries, m_threads, [&](int i) {
            const std::uint64_t seed = RestartSeed(m_settings.seed, number, SeedStream::Regroup,
                                                   generation * RegroupTries + i);
            tries[i] =
                RegroupOnce(m_coarse, hypothesis, model, result.characters,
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

Evaluated HypothesisSearch::SearchNearby(const Hypothesis& hypothesis,
                                         const std::vector<std::uint8_t>& start, int number,
                                         const LanguageModel& model, WorkMeter* meter) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty())
        return {start, SampleScoreOf(start, model), false};
    const SearchSpace sampled = SampledSpace(hypothesis.space, m_coarse);
    const Effort effort =
        EffortFor(m_coarse, m_text, sampled, model.order(), NearbyEffort * m_settings.effort);
    SearchPlan plan = effort.restart;
    for (SearchPlan::Stage& stage : plan.stages) {
        stage.startTemperature = NearbyTemperature;
        stage.commonShare = 0;
    }
    AssignmentSearch search(m_coarse, model, sampled);
    const SearchOutcome nearby =
        search.Run(start, plan, RestartSeed(m_settings.seed, number, SeedStream::Nearby, 0),
                   m_settings.cancel, meter);
    return {nearby.characters, SampleScoreOf(nearby.characters, model), nearby.cancelled};
}

Evaluated HypothesisSearch::Finish(const Hypothesis& hypothesis,
                                   std::vector<std::uint8_t> characters, int number,
                                   const LanguageModel& model, double effortShare,
                                   WorkMeter* meter) const
{
    Evaluated result{std::move(characters), 0, false};
    const Effort effort = EffortFor(m_coarse, m_text, SampledSpace(hypothesis.space, m_coarse),
                                    model.order(), effortShare);
    if (!effort.refine.stages.empty()) {
        AssignmentSearch search(m_text, model, hypothesis.space);
        const SearchOutcome refined = search.Run(
            result.characters, effort.refine,
            RestartSeed(m_settings.seed, number, SeedStream::Refine, 0), m_settings.cancel, meter);
        result = {refined.characters, refined.score, refined.cancelled};
    }
    result.score = ScoreOf(result.characters, model);
    if (!result.cancelled)
        Polish(hypothesis, model, result);
    return result;
}

// Every restart over the sample; the best of them.
SearchOutcome HypothesisSearch::AnnealRestarts(const Hypothesis& hypothesis,
                                               const SearchSpace& space, int number,
                                               const LanguageModel& model, const SearchPlan& plan,
                                               int restarts, WorkMeter* meter) const
{
    std::vector<SearchOutcome> outcomes(restarts);
    ParallelFor(restarts, m_threads, [&](int restart) {
        const std::uint64_t seed =
            RestartSeed(m_settings.seed, number, SeedStream::Restart, restart);
        AssignmentSearch search(m_coarse, model, space);
        outcomes[restart] = search.Run(RestartStart(hypothesis, space, seed, restart), plan, seed,
                                       m_settings.cancel, meter);
    });
    std::size_t best = 0;
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        if (outcomes[i].score > outcomes[best].score)
            best = i;
    }
    return outcomes[best];
}

// Rounds of greedy improvement: every byte's best move weighed in parallel, then the improving
// ones made, best first, as long as each still improves; until a round makes none. The order
// of the moves is fixed, so the result does not depend on the threads.
void HypothesisSearch::Polish(const Hypothesis& hypothesis, const LanguageModel& model,
                              Evaluated& result) const
{
    const auto& movable = hypothesis.space.movable;
    AssignmentSearch master(m_text, model, hypothesis.space);
    NgramScorer scorer(m_text, model, model.order());
    scorer.Reset(result.characters);
    for (int round = 0; round < MaxPolishRounds; ++round) {
        if (Cancelled())
            break;
        std::vector<AssignmentSearch::Moves> moves(movable.size());
        ParallelFor(static_cast<int>(movable.size()), m_threads, [&](int i) {
            AssignmentSearch search(m_text, model, hypothesis.space);
            NgramScorer own(m_text, model, model.order());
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

std::uint64_t HypothesisSearch::PlannedWork(const Hypothesis& hypothesis,
                                            const LanguageModel& model, double effortShare) const
{
    if (hypothesis.standard || hypothesis.space.movable.empty())
        return 0;
    const SearchSpace sampled = SampledSpace(hypothesis.space, m_coarse);
    const Effort effort = EffortFor(m_coarse, m_text, sampled, model.order(), effortShare);
    std::uint64_t work = 0;
    for (const auto& stage : effort.restart.stages)
        work += static_cast<std::uint64_t>(stage.proposals) * effort.restarts;
    for (const auto& stage : effort.refine.stages)
        work += static_cast<std::uint64_t>(stage.proposals);
    return work;
}

std::array<double, 256> HypothesisSearch::Margins(const Hypothesis& hypothesis,
                                                  const std::vector<std::uint8_t>& characters,
                                                  const LanguageModel& model) const
{
    std::array<double, 256> margins{};
    for (int local = 0; local < m_text.size(); ++local)
        margins[m_text.bytes[local]] = HUGE_VAL;
    const auto& movable = hypothesis.space.movable;
    if (hypothesis.standard)
        return margins;
    ParallelFor(static_cast<int>(movable.size()), m_threads, [&](int i) {
        AssignmentSearch search(m_text, model, hypothesis.space);
        NgramScorer scorer(m_text, model, model.order());
        scorer.Reset(characters);
        const double weight = search.WeighMoves(scorer, movable[i]).weight;
        margins[m_text.bytes[movable[i]]] = weight > 0 ? -std::log(weight) : HUGE_VAL;
    });
    return margins;
}
