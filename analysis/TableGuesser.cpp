#include "analysis/TableGuesser.h"

#include "analysis/AssignmentSearch.h"
#include "analysis/ParallelFor.h"
#include "analysis/StandardTables.h"
#include "analysis/TextNgrams.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The share of a full search's work that the look at each language takes.
constexpr double ProbeEffort = 0.3;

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
        if (givens.fixed[local] || !movable(byte)) {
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
    // More bytes than characters to give them (only with many given entries): the rest keep
    // their own value.
    while (hypothesis.space.movable.size() > hypothesis.space.targets.size()) {
        const int local = hypothesis.space.movable.back();
        hypothesis.start[local] = text.bytes[local];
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
        return static_cast<int>(std::max(1000.0, perByteSquared * m * m * scale));
    };
    Effort effort;
    effort.restarts = length <= 700 ? 30 : length <= 1500 ? 24 : length <= 3000 ? 16 : 15;
    effort.plan.stages = {
        {2, proposals(20), 10.0, 0.2}, {3, proposals(10), 10.0, 0.2}, {4, proposals(3), 5.0, 0.2}};
    effort.plan.polishSweeps = 0;
    return effort;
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
                       double effortScale, int lastOrder, WorkMeter* meter) const
    {
        if (hypothesis.table || hypothesis.space.movable.empty()) {
            NgramScorer scorer(m_text, model, 4);
            scorer.Reset(hypothesis.start);
            return {hypothesis.start, scorer.score(), false};
        }
        Effort effort = EffortFor(m_text.length, hypothesis.space.movable.size(), effortScale);
        std::erase_if(effort.plan.stages, [&](const auto& s) { return s.order > lastOrder; });
        std::vector<SearchOutcome> outcomes(effort.restarts);
        ParallelFor(effort.restarts, m_threads, [&](int restart) {
            const std::uint64_t seed = RestartSeed(m_settings.seed, number, restart);
            AssignmentSearch search(m_text, model, hypothesis.space);
            outcomes[restart] = search.Run(RestartStart(hypothesis, seed, restart), effort.plan,
                                           seed, m_settings.cancel, meter);
        });
        std::size_t best = 0;
        for (std::size_t i = 1; i < outcomes.size(); ++i) {
            if (outcomes[i].score > outcomes[best].score)
                best = i;
        }
        Evaluated result{outcomes[best].characters, outcomes[best].score, outcomes[best].cancelled};
        if (lastOrder == 4 && !result.cancelled) {
            AssignmentSearch search(m_text, model, hypothesis.space);
            NgramScorer scorer(m_text, model, 4);
            scorer.Reset(result.characters);
            search.Polish(scorer, 3, m_settings.cancel);
            result.characters = scorer.characters();
            result.score = scorer.score();
        }
        return result;
    }

    // The planned work of a hypothesis's search, in proposals.
    std::uint64_t PlannedWork(const Hypothesis& hypothesis, double effortScale, int lastOrder) const
    {
        if (hypothesis.table || hypothesis.space.movable.empty())
            return 0;
        const Effort effort =
            EffortFor(m_text.length, hypothesis.space.movable.size(), effortScale);
        std::uint64_t work = 0;
        for (const auto& stage : effort.plan.stages) {
            if (stage.order <= lastOrder)
                work += static_cast<std::uint64_t>(stage.proposals) * effort.restarts;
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
            const auto alternatives = search.WeighAlternatives(scorer, movable[i]);
            confidence[m_text.bytes[movable[i]]] = 1.0 / (1.0 + alternatives.weight);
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
                                    [&](int c) { return model.indexOf(c) != 0; }));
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

} // namespace

GuessResult GuessTable(std::span<const std::string_view> texts, const GuessSettings& settings)
{
    GuessResult result;
    result.table = settings.start;
    const TextNgrams text = CountTextNgrams(texts);
    for (const std::uint8_t byte : text.bytes)
        result.occurring[byte] = true;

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
            planned += guess.PlannedWork(searches.back().back(), ProbeEffort, 4);
    }
    // The full search runs in one language; the first one's hypotheses stand for it.
    for (const Hypothesis& hypothesis : searches.front())
        planned += guess.PlannedWork(hypothesis, settings.effort, 4);
    WorkMeter meter(planned, settings.progress);

    // The standard tables in every language; when one makes the text read as its language,
    // that is the answer and nothing needs searching. Otherwise, with several languages, a
    // short search in each picks the one to search in full.
    std::vector<Choice> probes(models.size());
    for (std::size_t l = 0; l < models.size(); ++l) {
        for (const StandardTable& standard : StandardTables()) {
            Hypothesis hypothesis = StandardHypothesis(standard, text, givens[l]);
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
    std::size_t chosen = bestProbe();
    const bool standardReads =
        BitsPerCharacter(probes[chosen].evaluated.score, text.length) <= ReadsAsLanguageBits;
    if (!standardReads && models.size() > 1) {
        for (std::size_t l = 0; l < models.size(); ++l) {
            Hypothesis free = searches[l].back();
            Consider(probes[l], free, guess.Evaluate(free, 90, *models[l], ProbeEffort, 4, &meter));
        }
        chosen = bestProbe();
    }
    const LanguageModel& model = *models[chosen];
    result.language = languages[chosen];
    Choice best = probes[chosen];
    // The narrower searches first; when one of them makes the text read as the language, the
    // search of every byte is left out.
    bool narrowerReads = standardReads;
    int number = 1;
    for (Hypothesis& hypothesis : searches[chosen]) {
        const bool everyByte = &hypothesis == &searches[chosen].back();
        if (narrowerReads && (everyByte || standardReads))
            break;
        Evaluated evaluated =
            guess.Evaluate(hypothesis, number++, model, settings.effort, 4, &meter);
        if (evaluated.cancelled) {
            result.cancelled = true;
            return result;
        }
        narrowerReads =
            narrowerReads || BitsPerCharacter(evaluated.score, text.length) <= ReadsAsLanguageBits;
        Consider(best, std::move(hypothesis), std::move(evaluated));
    }

    result.method = best.hypothesis.method;
    result.bitsPerCharacter = BitsPerCharacter(best.evaluated.score, text.length);
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (settings.fixed[byte])
            continue;
        result.table.setEntry(byte, best.hypothesis.table
                                        ? best.hypothesis.table->entry(byte)
                                        : OneCharText(best.evaluated.characters[local]));
    }
    result.confidence = guess.Confidence(best.hypothesis, best.evaluated.characters, model);
    if (settings.cancel && settings.cancel->load()) {
        result.cancelled = true;
        result.table = settings.start;
    } else if (settings.progress) {
        settings.progress(1.0);
    }
    return result;
}
