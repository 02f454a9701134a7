#include "analysis/TableGuesser.h"

#include "analysis/AssignmentSearch.h"
#include "analysis/ParallelFor.h"
#include "analysis/StandardTables.h"
#include "analysis/TextNgrams.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

namespace {

// The look at each language: a search of the texts' first bytes, with this share of the work of
// a full one.
constexpr double ProbeEffort = 0.05;
// The search of every byte anneals several times longer than the narrower ones: it is the one
// that decides a scrambled text, and longer annealing, more than more restarts, is what brings
// its result up to the best table the model knows. Short texts need it most and cost least: at
// these shares a guess of 1 KiB takes about half a second and one of 8 KiB about one, on a
// shared machine of 15 cores.
double FullSearchEffort(std::uint64_t length)
{
    return length <= 3000 ? 6.0 : 3.0;
}
constexpr std::size_t ProbeBytes = 2048;
// Rounds of the greedy polish at most: each makes the moves that still improve.
constexpr int MaxPolishRounds = 8;
// Bounds on the work whatever the input: a stage proposes this many moves at most (a text of
// all 256 byte values would otherwise ask for millions), and the guess reads this much text at
// most, which is far more than it needs to be sure.
constexpr double MaxStageProposals = 400000;
constexpr std::size_t MaxGuessBytes = 16 * 1024;

// The guess's view of the bytes: which are given, and which characters are taken.
struct Givens
{
    std::vector<bool> fixed;                  // per local byte
    std::vector<std::uint8_t> fixedCharacter; // per local byte, for the fixed ones
    std::array<bool, 256> taken{};            // characters of one-character given entries
    std::uint8_t opaque = 0x98;               // stands for given entries of 0 or 2+ characters
};

Givens ReadGivens(const TextNgrams& text, const GuessSettings& settings, const LanguageModel& model)
{
    Givens givens;
    for (int c = 1; c < 256; ++c) {
        if (model.indexOf(static_cast<std::uint8_t>(c)) == 0) {
            givens.opaque = static_cast<std::uint8_t>(c);
            break;
        }
    }
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = settings.start.entry(static_cast<std::uint8_t>(b));
        if (settings.fixed[b] && entry.size() == 1)
            givens.taken[static_cast<unsigned char>(entry[0])] = true;
    }
    givens.fixed.assign(text.size(), false);
    givens.fixedCharacter.assign(text.size(), 0);
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (!settings.fixed[byte])
            continue;
        const std::string& entry = settings.start.entry(byte);
        givens.fixed[local] = true;
        givens.fixedCharacter[local] =
            entry.size() == 1 ? static_cast<std::uint8_t>(entry[0]) : givens.opaque;
    }
    return givens;
}

// One explanation of the text: a standard table, or a search over some bytes.
struct Hypothesis
{
    std::string method;
    SearchSpace space;
    std::vector<std::uint8_t> start;          // per local byte
    const SubstitutionTable* table = nullptr; // a standard table's entries, not searched
    double penalty = 0;                       // nats: the log of how many tables it allows
    double effort = 1;                        // its search's work, for the settings' effort 1
};

Hypothesis StandardHypothesis(const StandardTable& standard, const TextNgrams& text,
                              const Givens& givens)
{
    Hypothesis hypothesis;
    hypothesis.method = standard.name;
    hypothesis.table = &standard.table;
    hypothesis.penalty = std::log(static_cast<double>(StandardTables().size()));
    for (int local = 0; local < text.size(); ++local) {
        const std::string& entry = standard.table.entry(text.bytes[local]);
        hypothesis.start.push_back(givens.fixed[local] ? givens.fixedCharacter[local]
                                   : entry.size() == 1 ? static_cast<std::uint8_t>(entry[0])
                                                       : givens.opaque);
    }
    return hypothesis;
}

// Bytes for which `movable` holds may take the characters for which `target` holds; the other
// bytes keep their own value (or their given entry).
Hypothesis SearchHypothesis(std::string method, const TextNgrams& text, const Givens& givens,
                            const LanguageModel& model, const GuessSettings& settings,
                            const std::function<bool(int)>& movable,
                            const std::function<bool(int)>& target)
{
    Hypothesis hypothesis;
    hypothesis.method = std::move(method);
    hypothesis.start.assign(text.size(), 0);
    std::array<bool, 256> taken = givens.taken;
    taken[givens.opaque] = true;
    taken[0] = true;
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        // Byte 0 never keeps its value: a text has no character 0.
        if (givens.fixed[local] || (byte != 0 && !movable(byte))) {
            hypothesis.start[local] = givens.fixed[local] ? givens.fixedCharacter[local] : byte;
            taken[hypothesis.start[local]] = true;
        } else {
            hypothesis.space.movable.push_back(local);
        }
    }
    std::stable_sort(hypothesis.space.movable.begin(), hypothesis.space.movable.end(),
                     [&](int a, int b) { return text.byteCounts[a] > text.byteCounts[b]; });
    for (int c = 1; c < 256; ++c) {
        if (!taken[c] && target(c))
            hypothesis.space.targets.push_back(static_cast<std::uint8_t>(c));
    }
    // Characters the model knows come first, most frequent first.
    std::stable_sort(
        hypothesis.space.targets.begin(), hypothesis.space.targets.end(),
        [&](std::uint8_t a, std::uint8_t b) { return model.frequency(a) > model.frequency(b); });
    // More bytes than characters to give them (all 256 byte values, or many given entries):
    // the rarest bytes keep their own value if no byte has it, or share the rarest character.
    while (hypothesis.space.movable.size() > hypothesis.space.targets.size()) {
        const int local = hypothesis.space.movable.back();
        const std::uint8_t byte = text.bytes[local];
        const bool ownFree =
            byte != 0 && !taken[byte] &&
            std::find(hypothesis.space.targets.begin(), hypothesis.space.targets.end(), byte) ==
                hypothesis.space.targets.end();
        hypothesis.start[local] = ownFree ? byte
                                  : hypothesis.space.targets.empty()
                                      ? std::uint8_t{'?'}
                                      : hypothesis.space.targets.back();
        taken[hypothesis.start[local]] = true;
        hypothesis.space.movable.pop_back();
    }
    for (std::size_t i = 0; i < hypothesis.space.movable.size(); ++i)
        hypothesis.start[hypothesis.space.movable[i]] = hypothesis.space.targets[i];
    // Hints replace the frequency start, by swapping with the byte that had the character.
    for (const auto& [byte, character] : settings.hints) {
        const int local = text.localOf[byte];
        const auto& movableBytes = hypothesis.space.movable;
        if (local < 0 ||
            std::find(movableBytes.begin(), movableBytes.end(), local) == movableBytes.end())
            continue;
        const auto holder = std::find(hypothesis.start.begin(), hypothesis.start.end(), character);
        if (holder != hypothesis.start.end()) {
            const auto other = static_cast<int>(holder - hypothesis.start.begin());
            if (std::find(movableBytes.begin(), movableBytes.end(), other) == movableBytes.end())
                continue;
            *holder = hypothesis.start[local];
        } else if (std::find(hypothesis.space.targets.begin(), hypothesis.space.targets.end(),
                             character) == hypothesis.space.targets.end()) {
            continue;
        }
        hypothesis.start[local] = character;
    }
    hypothesis.penalty =
        static_cast<double>(hypothesis.space.movable.size()) *
        std::log(std::max<double>(2.0, static_cast<double>(hypothesis.space.targets.size())));
    return hypothesis;
}

struct Evaluated
{
    std::vector<std::uint8_t> characters;
    Score score = 0; // four-gram score
    bool cancelled = false;
};

// How hard a search works, from the text's length and the number of bytes it moves.
struct Effort
{
    int restarts;
    SearchPlan plan;
};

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
    effort.plan.stages = {
        {2, proposals(20), 10.0, 0.2}, {3, proposals(10), 10.0, 0.2}, {4, proposals(3), 5.0, 0.2}};
    return effort;
}

// Groups of characters whose bytes are searched again together (see Guess::Regroup).
enum class CharacterGroup
{
    Latin,            // A-Z, a-z
    CyrillicCapitals, // А-Я, Ё
    Capitals,         // both kinds of capitals
    Signs,            // everything but letters: digits, punctuation, line breaks
};
constexpr int GroupCount = 4;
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

// How many restarts go on to the four-letter statistics: the best quarter.
int FineRestarts(int restarts)
{
    return std::max(1, restarts / 4);
}

std::uint64_t RestartSeed(std::uint64_t seed, int hypothesis, int restart)
{
    SearchRandom random(seed ^ (static_cast<std::uint64_t>(hypothesis) << 40) ^
                        static_cast<std::uint64_t>(restart) << 8);
    return random.next();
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

class Guess
{
public:
    Guess(const TextNgrams& text, const GuessSettings& settings)
        : m_text(text), m_settings(settings),
          m_threads(settings.threads > 0 ? settings.threads : DefaultThreadCount())
    {
    }

    Evaluated Evaluate(const Hypothesis& hypothesis, int number, const LanguageModel& model,
                       double effortShare, int lastOrder, WorkMeter* meter) const
    {
        const double effortScale = effortShare * hypothesis.effort;
        if (hypothesis.table || hypothesis.space.movable.empty()) {
            NgramScorer scorer(m_text, model, 4);
            scorer.Reset(hypothesis.start);
            return {hypothesis.start, scorer.score(), false};
        }
        const Effort effort =
            EffortFor(m_text.length, hypothesis.space.movable.size(), effortScale);
        SearchPlan coarse, fine;
        for (const SearchPlan::Stage& stage : effort.plan.stages) {
            if (stage.order <= lastOrder)
                (stage.order < 4 ? coarse : fine).stages.push_back(stage);
        }
        // Every restart with the two- and three-letter statistics, which are quick.
        std::vector<SearchOutcome> outcomes(effort.restarts);
        ParallelFor(effort.restarts, m_threads, [&](int restart) {
            const std::uint64_t seed = RestartSeed(m_settings.seed, number, restart);
            AssignmentSearch search(m_text, model, hypothesis.space);
            outcomes[restart] = search.Run(RestartStart(hypothesis, seed, restart), coarse, seed,
                                           m_settings.cancel, meter);
        });
        // The best of them go on with the four-letter statistics.
        std::vector<std::size_t> ranked(outcomes.size());
        std::iota(ranked.begin(), ranked.end(), 0);
        std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
            return outcomes[a].score > outcomes[b].score;
        });
        ranked.resize(FineRestarts(effort.restarts));
        if (!fine.stages.empty()) {
            std::vector<SearchOutcome> refined(ranked.size());
            ParallelFor(static_cast<int>(ranked.size()), m_threads, [&](int i) {
                const std::uint64_t seed = RestartSeed(m_settings.seed, number, 1000 + i);
                AssignmentSearch search(m_text, model, hypothesis.space);
                refined[i] = search.Run(outcomes[ranked[i]].characters, fine, seed,
                                        m_settings.cancel, meter);
            });
            outcomes = std::move(refined);
        } else {
            std::vector<SearchOutcome> kept;
            for (const std::size_t i : ranked)
                kept.push_back(outcomes[i]);
            outcomes = std::move(kept);
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i < outcomes.size(); ++i) {
            if (outcomes[i].score > outcomes[best].score)
                best = i;
        }
        if (fine.stages.empty()) {
            // Scored with four-letter statistics like every other result.
            NgramScorer scorer(m_text, model, 4);
            scorer.Reset(outcomes[best].characters);
            outcomes[best].score = scorer.score();
        }
        Evaluated result{outcomes[best].characters, outcomes[best].score, outcomes[best].cancelled};
        if (lastOrder == 4 && !result.cancelled) {
            Polish(hypothesis, model, effortScale, result);
            if (effortScale >= 1.0)
                Regroup(hypothesis, model, number, result);
        }
        return result;
    }

    // Groups of bytes that a search tends to get wrong together, such as the Latin letters of
    // a Russian text, which need many swaps at once to come right: their characters shuffled
    // among them and annealed again with the other bytes held, many times over, keeping what
    // scores better. The number of tries is fixed, so the result does not depend on the
    // threads.
    void Regroup(const Hypothesis& hypothesis, const LanguageModel& model, int number,
                 Evaluated& result) const
    {
        for (int generation = 0; generation < RegroupGenerations; ++generation) {
            std::vector<Evaluated> tries(RegroupTries);
            ParallelFor(RegroupTries, m_threads, [&](int i) {
                const std::uint64_t seed =
                    RestartSeed(m_settings.seed, number, 2000 + generation * RegroupTries + i);
                tries[i] = RegroupOnce(hypothesis, model, result.characters,
                                       static_cast<CharacterGroup>(i % GroupCount), seed);
            });
            for (const Evaluated& tried : tries) {
                if (tried.score > result.score)
                    result = tried;
            }
            if (m_settings.cancel && m_settings.cancel->load())
                return;
        }
    }

    Evaluated RegroupOnce(const Hypothesis& hypothesis, const LanguageModel& model,
                          const std::vector<std::uint8_t>& characters, CharacterGroup group,
                          std::uint64_t seed) const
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
        // The group's characters dealt out again at random.
        SearchRandom random(seed);
        for (std::size_t i = space.movable.size() - 1; i > 0; --i)
            std::swap(tried.characters[space.movable[i]],
                      tried.characters[space.movable[random.below(static_cast<int>(i) + 1)]]);
        const double m = static_cast<double>(space.movable.size());
        SearchPlan plan;
        plan.stages = {{4, static_cast<int>(std::max(2000.0, 8 * m * m)), 3.0, 0.1}};
        AssignmentSearch search(m_text, model, space);
        const SearchOutcome outcome =
            search.Run(tried.characters, plan, random.next(), m_settings.cancel, nullptr);
        return {outcome.characters, outcome.score, outcome.cancelled};
    }

    // Rounds of greedy improvement: every byte's best move weighed in parallel, then the
    // improving ones made, best first, as long as each still improves; until a round makes
    // none. The order of the moves is fixed, so the result does not depend on the threads.
    void Polish(const Hypothesis& hypothesis, const LanguageModel& model, double effortScale,
                Evaluated& result) const
    {
        const auto& movable = hypothesis.space.movable;
        AssignmentSearch master(m_text, model, hypothesis.space);
        NgramScorer scorer(m_text, model, 4);
        scorer.Reset(result.characters);
        const int rounds = effortScale >= 1.0 ? MaxPolishRounds : 1;
        for (int round = 0; round < rounds; ++round) {
            if (m_settings.cancel && m_settings.cancel->load())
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

    // The planned work of a hypothesis's search, in proposals.
    std::uint64_t PlannedWork(const Hypothesis& hypothesis, double effortShare, int lastOrder) const
    {
        if (hypothesis.table || hypothesis.space.movable.empty())
            return 0;
        const Effort effort = EffortFor(m_text.length, hypothesis.space.movable.size(),
                                        effortShare * hypothesis.effort);
        std::uint64_t work = 0;
        for (const auto& stage : effort.plan.stages) {
            if (stage.order <= lastOrder)
                work += static_cast<std::uint64_t>(stage.proposals) *
                        (stage.order < 4 ? effort.restarts : FineRestarts(effort.restarts));
        }
        return work;
    }

    std::array<double, 256> Confidence(const Hypothesis& hypothesis,
                                       const std::vector<std::uint8_t>& characters,
                                       const LanguageModel& model) const
    {
        std::array<double, 256> confidence{};
        for (int local = 0; local < m_text.size(); ++local)
            confidence[m_text.bytes[local]] = 1.0;
        const auto& movable = hypothesis.space.movable;
        if (hypothesis.table)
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

private:
    const TextNgrams& m_text;
    const GuessSettings& m_settings;
    int m_threads;
};

double BitsPerCharacter(Score score, std::uint64_t length)
{
    return length == 0 ? 0.0
                       : -static_cast<double>(score) / ScoreUnitsPerNat / std::log(2.0) /
                             static_cast<double>(length);
}

std::vector<Hypothesis> SearchHypotheses(const TextNgrams& text, const Givens& givens,
                                         const LanguageModel& model, const GuessSettings& settings)
{
    const auto any = [](int) { return true; };
    std::vector<Hypothesis> list;
    list.push_back(SearchHypothesis(
        "letters scrambled", text, givens, model, settings, [](int b) { return b >= 0xC0; },
        [](int c) { return c >= 0xC0; }));
    list.push_back(SearchHypothesis(
        "ASCII kept", text, givens, model, settings, [](int b) { return b >= 0x80; },
        [](int c) { return c >= 0x80; }));
    list.push_back(SearchHypothesis("all bytes scrambled", text, givens, model, settings, any,
                                    [](int c) { return c != 0; }));
    list.back().effort = FullSearchEffort(text.length);
    return list;
}

struct Choice
{
    Hypothesis hypothesis;
    Evaluated evaluated;
    double merit = -HUGE_VAL; // score in nats less the hypothesis's penalty
};

void Consider(Choice& best, Hypothesis hypothesis, Evaluated evaluated)
{
    const double merit =
        static_cast<double>(evaluated.score) / ScoreUnitsPerNat - hypothesis.penalty;

    if (merit > best.merit)
        best = {std::move(hypothesis), std::move(evaluated), merit};
}

double UpperHalfShare(const TextNgrams& text)
{
    std::uint64_t upper = 0;
    for (int local = 0; local < text.size(); ++local)
        upper += text.bytes[local] >= 0x80 ? text.byteCounts[local] : 0;
    return text.length ? static_cast<double>(upper) / static_cast<double>(text.length) : 0.0;
}

// Occurring bytes that the result gives no single character get the commonest characters that
// no byte has yet, the most frequent byte first, with no confidence: bytes that occur only past
// the part of the texts that the search reads, and bytes that a standard table gives a
// character Windows-1251 lacks ("{XX}") or byte 0's "{0}".
void GiveEveryByteACharacter(GuessResult& result, const TextNgrams& text,
                             const std::array<std::uint64_t, 256>& counts,
                             const LanguageModel& model, const GuessSettings& settings)
{
    const auto hasOne = [&](int b) {
        return text.localOf[b] >= 0 && result.table.entry(static_cast<std::uint8_t>(b)).size() == 1;
    };
    std::vector<int> lacking;
    std::array<bool, 256> taken{};
    taken[0] = true;
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = result.table.entry(static_cast<std::uint8_t>(b));
        if (counts[b] > 0 && !settings.fixed[b] && !hasOne(b))
            lacking.push_back(b);
        else if ((hasOne(b) || settings.fixed[b]) && entry.size() == 1)
            taken[static_cast<unsigned char>(entry[0])] = true;
    }
    if (lacking.empty())
        return;
    std::stable_sort(lacking.begin(), lacking.end(),
                     [&](int a, int b) { return counts[a] > counts[b]; });
    std::vector<std::uint8_t> free;
    for (int c = 1; c < 256; ++c) {
        if (!taken[c])
            free.push_back(static_cast<std::uint8_t>(c));
    }
    std::stable_sort(free.begin(), free.end(), [&](std::uint8_t a, std::uint8_t b) {
        return model.frequency(a) > model.frequency(b);
    });
    for (std::size_t i = 0; i < lacking.size(); ++i) {
        // All 255 characters taken: the rarest one serves again.
        const std::uint8_t character = i < free.size() ? free[i] : free.empty() ? '?' : free.back();
        result.table.setEntry(static_cast<std::uint8_t>(lacking[i]), OneCharText(character));
        result.confidence[lacking[i]] = 0;
    }
}

// The first bytes of the texts, up to `bytes` in all.
std::vector<std::string_view> TextsStart(std::span<const std::string_view> texts, std::size_t bytes)
{
    std::vector<std::string_view> start;
    std::size_t left = bytes;
    for (const std::string_view text : texts) {
        if (left == 0)
            break;
        start.push_back(text.substr(0, std::min(left, text.size())));
        left -= start.back().size();
    }
    return start;
}

// The language whose model reads the start of the texts best after a short search of every
// byte.
std::size_t ProbeLanguages(std::span<const std::string_view> texts, const GuessSettings& settings,
                           const std::vector<const LanguageModel*>& models, WorkMeter& meter)
{
    const std::vector<std::string_view> start = TextsStart(texts, ProbeBytes);
    const TextNgrams text = CountTextNgrams(start);
    const Guess guess(text, settings);
    std::size_t best = 0;
    double bestMerit = -HUGE_VAL;
    for (std::size_t l = 0; l < models.size(); ++l) {
        const Givens givens = ReadGivens(text, settings, *models[l]);
        const Hypothesis free = SearchHypotheses(text, givens, *models[l], settings).back();
        const Evaluated evaluated = guess.Evaluate(free, 90, *models[l], ProbeEffort, 4, &meter);
        const double merit = static_cast<double>(evaluated.score) / ScoreUnitsPerNat - free.penalty;
        if (merit > bestMerit) {
            bestMerit = merit;
            best = l;
        }
    }
    return best;
}

} // namespace

GuessResult GuessTable(std::span<const std::string_view> texts, const GuessSettings& settings)
{
    GuessResult result;
    result.table = settings.start;
    const TextNgrams text = CountTextNgrams(TextsStart(texts, MaxGuessBytes));
    std::array<std::uint64_t, 256> counts{};
    if (settings.counts) {
        counts = *settings.counts;
    } else {
        for (const std::string_view whole : texts) {
            for (const char c : whole)
                ++counts[static_cast<unsigned char>(c)];
        }
    }
    for (int b = 0; b < 256; ++b)
        result.occurring[b] = counts[b] > 0;

    std::vector<Language> languages;
    if (settings.language)
        languages.push_back(*settings.language);
    else
        languages.assign(Languages.begin(), Languages.end());
    std::vector<const LanguageModel*> models;
    for (const Language language : languages) {
        const LanguageModelResult& loaded = BuiltInModel(language);
        if (!loaded.model) {
            result.error = loaded.error;
            return result;
        }
        models.push_back(loaded.model.get());
    }
    if (text.size() == 0) {
        result.language = languages.front();
        result.method = "empty text";
        return result;
    }

    const Guess guess(text, settings);
    std::uint64_t planned = 0;
    std::vector<Givens> givens;
    std::vector<std::vector<Hypothesis>> searches;
    for (const LanguageModel* model : models) {
        givens.push_back(ReadGivens(text, settings, *model));
        searches.push_back(SearchHypotheses(text, givens.back(), *model, settings));
        if (models.size() > 1)
            planned += guess.PlannedWork(searches.back().back(), ProbeEffort, 4) *
                       std::min<std::uint64_t>(text.length, ProbeBytes) /
                       std::max<std::uint64_t>(1, text.length);
    }
    // The full search runs in one language; the first one's hypotheses stand for it.
    for (const Hypothesis& hypothesis : searches.front())
        planned += guess.PlannedWork(hypothesis, settings.effort, 4);
    WorkMeter meter(planned, settings.progress);

    // The standard tables in every language; when one makes the text read as its language,
    // that is the answer and nothing needs searching.
    std::vector<Choice> probes(models.size());
    for (std::size_t l = 0; l < models.size(); ++l) {
        for (const StandardTable* standard : StandardTablesFor(UpperHalfShare(text))) {
            Hypothesis hypothesis = StandardHypothesis(*standard, text, givens[l]);
            Consider(probes[l], hypothesis,
                     guess.Evaluate(hypothesis, 0, *models[l], 1, 4, &meter));
        }
    }
    const auto bestProbe = [&] {
        std::size_t index = 0;
        for (std::size_t l = 1; l < probes.size(); ++l) {
            if (probes[l].merit > probes[index].merit)
                index = l;
        }
        return index;
    };
    const auto reads = [&](const Choice& choice) {
        return BitsPerCharacter(choice.evaluated.score, text.length) <= ReadsAsLanguageBits;
    };
    const auto cancelled = [&] { return settings.cancel && settings.cancel->load(); };
    std::size_t chosen = bestProbe();
    // Then the narrower searches, where only bytes of the upper half are scrambled: they put
    // Cyrillic letters there, so they are searched in Russian. A text that one of them makes
    // read as Russian needs no search of every byte.
    bool found = reads(probes[chosen]);
    int number = 1;
    for (std::size_t l = 0; l < models.size() && !found; ++l) {
        if (languages[l] != Language::Russian)
            continue;
        for (std::size_t h = 0; h + 1 < searches[l].size() && !found; ++h) {
            Hypothesis& hypothesis = searches[l][h];
            Consider(probes[l], hypothesis,
                     guess.Evaluate(hypothesis, number++, *models[l], settings.effort, 4, &meter));
            if (reads(probes[l])) {
                found = true;
                chosen = l;
            }
        }
    }
    // Every byte free: with several languages a short search of the text's start in each picks
    // the one to search in full.
    if (!found && models.size() > 1 && !cancelled())
        chosen = ProbeLanguages(texts, settings, models, meter);
    if (!found && !cancelled()) {
        Hypothesis& free = searches[chosen].back();
        Consider(probes[chosen], free,
                 guess.Evaluate(free, number, *models[chosen], settings.effort, 4, &meter));
        // The short look may have picked the wrong language: when the search found nothing
        // readable, or another language's model reads what it found better, that language is
        // searched in full too, from what was found, and the best kept.
        const std::vector<std::uint8_t> found = probes[chosen].evaluated.characters;
        const std::size_t first = chosen;
        for (std::size_t l = 0; l < models.size() && !cancelled(); ++l) {
            if (l == first || found.size() != static_cast<std::size_t>(text.size()))
                continue;
            NgramScorer other(text, *models[l], 4);
            other.Reset(found);
            if (reads(probes[first]) && other.score() <= probes[first].evaluated.score)
                continue;
            Hypothesis& search = searches[l].back();
            search.start = found;
            Consider(probes[l], search,
                     guess.Evaluate(search, number, *models[l], settings.effort, 4, &meter));
        }
        chosen = bestProbe();
    }
    if (cancelled()) {
        result.cancelled = true;
        return result;
    }
    const LanguageModel& model = *models[chosen];
    result.language = languages[chosen];
    const Choice& best = probes[chosen];

    result.method = best.hypothesis.method;
    result.bitsPerCharacter = BitsPerCharacter(best.evaluated.score, text.length);
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (settings.fixed[byte])
            continue;
        std::string entry = best.hypothesis.table ? best.hypothesis.table->entry(byte)
                                                  : OneCharText(best.evaluated.characters[local]);
        // A standard table's character that a given entry has is left for the bytes without
        // a character (GiveEveryByteACharacter).
        if (entry.size() == 1 && givens[chosen].taken[static_cast<unsigned char>(entry[0])])
            entry.clear();
        result.table.setEntry(byte, std::move(entry));
    }
    result.confidence = guess.Confidence(best.hypothesis, best.evaluated.characters, model);
    GiveEveryByteACharacter(result, text, counts, model, settings);
    if (cancelled()) {
        result.cancelled = true;
        result.table = settings.start;
    } else if (settings.progress) {
        settings.progress(1.0);
    }
    return result;
}
