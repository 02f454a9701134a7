#include "analysis/LanguageModel.h"

#include "analysis/ParallelFor.h"
#include "table/CaseConversion.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <numeric>

namespace {

// Low enough for very unlikely text, yet within the 16 bits that trigram and back-off scores are
// stored in.
constexpr std::int32_t LowestScore = -32000;

// Characters rarer than this in the training text (a few in a million) have no symbol of their
// own: they tell nothing apart, and the tables stay small enough for the caches.
constexpr double MinFrequency = 3e-6;

// How many letters' worth of weight the case of a letter in a context takes from the case in
// the broader context: little, since a context seen a few times already says much.
constexpr double CasePrior = 4.0;

constexpr int KeyBits = 48;
constexpr std::uint64_t KeyMask = (std::uint64_t{1} << KeyBits) - 1;

std::int32_t ToScore(double probability)
{
    const double score = std::log(probability) * ScoreUnitsPerNat;
    // A probability of 0 has the logarithm minus infinity and ends up at the floor too.
    return score < LowestScore ? LowestScore : static_cast<std::int32_t>(std::lround(score));
}

// The three discounts of modified Kneser-Ney (for counts 1, 2 and 3 or more), from how many
// n-grams had each count 1 to 4.
struct Discounts
{
    double d[4] = {0, 0.5, 1.0, 1.5};

    explicit Discounts(const std::vector<double>& counts)
    {
        std::array<double, 5> n{};
        for (const double count : counts) {
            if (count >= 1 && count <= 4)
                ++n[static_cast<int>(count)];
        }
        if (n[1] <= 0 || n[2] <= 0 || n[3] <= 0 || n[4] <= 0)
            return;
        const double y = n[1] / (n[1] + 2 * n[2]);
        d[1] = std::clamp(1 - 2 * y * n[2] / n[1], 0.05, 0.95);
        d[2] = std::clamp(2 - 3 * y * n[3] / n[2], 0.1, 1.9);
        d[3] = std::clamp(3 - 4 * y * n[4] / n[3], 0.1, 2.9);
    }
    double of(double count) const { return count <= 0 ? 0 : d[count >= 3 ? 3 : int(count)]; }
};

// The n-grams of one order with their counts (counts of the training text at the top order,
// continuation counts below it), sorted by key.
struct Level
{
    std::vector<std::uint64_t> keys;
    std::vector<double> counts;
};

// Keys sorted, equal keys merged with their counts added.
Level Merged(std::vector<std::pair<std::uint64_t, double>> grams)
{
    std::sort(grams.begin(), grams.end());
    Level level;
    for (const auto& [key, count] : grams) {
        if (!level.keys.empty() && level.keys.back() == key) {
            level.counts.back() += count;
        } else {
            level.keys.push_back(key);
            level.counts.push_back(count);
        }
    }
    return level;
}

// The continuation counts of the order below: for each (n-1)-gram, how many different symbols
// come before it among the n-grams.
Level Continuations(const Level& level, std::uint64_t suffixes)
{
    std::vector<std::pair<std::uint64_t, double>> grams;
    grams.reserve(level.keys.size());
    for (const std::uint64_t key : level.keys)
        grams.emplace_back(key % suffixes, 1.0);
    return Merged(std::move(grams));
}

// Per context (an n-gram without its last symbol): the sum of the counts that follow it and the
// mass its discounts set free.
struct ContextSums
{
    std::vector<std::uint64_t> contexts;
    std::vector<double> total;
    std::vector<double> freed;

    // The index of a context, or -1.
    std::ptrdiff_t Find(std::uint64_t context) const
    {
        const auto at = std::lower_bound(contexts.begin(), contexts.end(), context);
        return at != contexts.end() && *at == context ? at - contexts.begin() : -1;
    }
};

ContextSums SumContexts(const Level& level, std::uint64_t width, const Discounts& discounts)
{
    ContextSums sums;
    for (std::size_t i = 0; i < level.keys.size(); ++i) {
        const std::uint64_t context = level.keys[i] / width;
        if (sums.contexts.empty() || sums.contexts.back() != context) {
            sums.contexts.push_back(context);
            sums.total.push_back(0);
            sums.freed.push_back(0);
        }
        sums.total.back() += level.counts[i];
        sums.freed.back() += discounts.of(level.counts[i]);
    }
    return sums;
}

std::uint64_t Power(std::uint64_t base, int exponent)
{
    std::uint64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

std::uint64_t HashOf(std::uint64_t key)
{
    return key * 0x9E3779B97F4A7C15ull;
}

} // namespace

void LanguageModel::GramTable::Reserve(std::size_t count)
{
    int bits = 4;
    // At most three quarters full: a look-up that the filter lets through seldom goes past its
    // second slot.
    while ((std::size_t{1} << bits) * 3 < count * 4)
        ++bits;
    entries.assign(std::size_t{1} << bits, 0);
    shift = 64 - bits;
    // Eight bits per slot: one look-up in eight or so of a key the table lacks gets past it.
    filter.assign((std::size_t{1} << (bits + 3)) / 64, 0);
    filterShift = 64 - (bits + 3);
}

void LanguageModel::GramTable::Insert(std::uint64_t key, std::int16_t value)
{
    const std::size_t mask = entries.size() - 1;
    const std::uint64_t hash = HashOf(key);
    const std::uint64_t bit = hash >> filterShift;
    filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    std::size_t slot = hash >> shift;
    while (entries[slot] != 0 && (entries[slot] & KeyMask) != key)
        slot = (slot + 1) & mask;
    entries[slot] =
        key | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(value)) << KeyBits);
}

std::int32_t LanguageModel::GramTable::Find(std::uint64_t key, std::int32_t otherwise) const
{
    if (entries.empty())
        return otherwise;
    const std::uint64_t hash = HashOf(key);
    const std::uint64_t bit = hash >> filterShift;
    if (!(filter[bit / 64] >> (bit % 64) & 1))
        return otherwise;
    const std::size_t mask = entries.size() - 1;
    for (std::size_t slot = hash >> shift;; slot = (slot + 1) & mask) {
        const std::uint64_t found = entries[slot];
        if ((found & KeyMask) == key)
            return static_cast<std::int16_t>(found >> KeyBits);
        if (found == 0)
            return otherwise;
    }
}

void LanguageModel::GramTable::Prefetch(std::uint64_t key) const
{
    if (entries.empty())
        return;
    const std::uint64_t hash = HashOf(key);
    const std::uint64_t bit = hash >> filterShift;
    __builtin_prefetch(&filter[bit / 64]);
    __builtin_prefetch(&entries[hash >> shift]);
}

std::uint64_t LanguageModel::KeyOf(const std::uint8_t* symbols, int count) const
{
    std::uint64_t key = 0;
    for (int i = 0; i < count; ++i)
        key = key * static_cast<std::uint64_t>(m_width) + symbols[i];
    return key + 1;
}

std::int32_t LanguageModel::SymbolScore(const std::uint8_t* symbols, int count) const
{
    const std::size_t w = static_cast<std::size_t>(m_width);
    switch (count) {
    case 1:
        return m_unigram[symbols[0]];
    case 2:
        return m_bigram[symbols[0] * w + symbols[1]];
    case 3:
        return m_trigram[(symbols[0] * w + symbols[1]) * w + symbols[2]];
    default:
        break;
    }
    const std::int32_t found = m_scores[count].Find(KeyOf(symbols, count), 1);
    if (found != 1)
        return found;
    const std::int32_t backoff =
        count == 4 ? m_trigramBackoff[(symbols[0] * w + symbols[1]) * w + symbols[2]]
                   : m_backoffs[count - 1].Find(KeyOf(symbols, count - 1), 0);
    return backoff + SymbolScore(symbols + 1, count - 1);
}

void LanguageModel::PrefetchSymbolScore(const std::uint8_t* symbols, int count) const
{
    if (count < 4)
        return;
    m_scores[count].Prefetch(KeyOf(symbols, count));
    m_scores[count - 1].Prefetch(KeyOf(symbols + 1, count - 1));
    if (count > 4)
        m_backoffs[count - 1].Prefetch(KeyOf(symbols, count - 1));
}

std::uint8_t LanguageModel::unknownCharacter() const
{
    for (int c = 1; c < 256; ++c) {
        if (m_symbol[c] == 0)
            return static_cast<std::uint8_t>(c);
    }
    return 0x98;
}

Score LanguageModel::ScoreText(std::string_view text) const
{
    Score score = 0;
    std::array<std::uint8_t, MaxModelOrder> window{};
    int filled = 0;
    CaseClass before = CaseClass::Start, beforeThat = CaseClass::Start;
    for (const char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        if (m_unspaced && IsWhitespace1251(character))
            continue;
        if (filled == m_order) {
            std::copy(window.begin() + 1, window.begin() + m_order, window.begin());
            --filled;
        }
        window[filled++] = static_cast<std::uint8_t>(m_symbol[character]);
        score += SymbolScore(window.data(), filled) + CaseScore(character, before, beforeThat);
        beforeThat = before;
        before = CaseClassOf(character);
    }
    return score;
}

struct LanguageModelBuilder
{
    static std::shared_ptr<const LanguageModel> Build(const ModelCounts& counts, int threads)
    {
        auto model = std::shared_ptr<LanguageModel>(new LanguageModel());
        model->m_language = counts.language;
        model->m_order = counts.order;
        model->m_unspaced = counts.unspaced;
        AssignSymbols(*model, counts);
        const std::uint64_t w = static_cast<std::uint64_t>(model->m_width);
        const int order = counts.order;

        // The counts of the top order by symbol keys (0-based here), merged where rare
        // characters share a symbol; then the continuation counts of each order below.
        std::array<Level, MaxModelOrder + 1> levels;
        {
            std::vector<std::pair<std::uint64_t, double>> grams;
            grams.reserve(counts.keys.size());
            for (std::size_t i = 0; i < counts.keys.size(); ++i) {
                std::uint64_t key = 0;
                for (int k = order - 1; k >= 0; --k)
                    key = key * w + model->m_symbol[(counts.keys[i] >> (8 * k)) & 0xFF];
                grams.emplace_back(key, counts.counts[i]);
            }
            levels[order] = Merged(std::move(grams));
        }
        for (int n = order - 1; n >= 1; --n)
            levels[n] = Continuations(levels[n + 1], Power(w, n));

        std::array<std::unique_ptr<Discounts>, MaxModelOrder + 1> discounts;
        std::array<ContextSums, MaxModelOrder + 1> sums;
        for (int n = 1; n <= order; ++n) {
            discounts[n] = std::make_unique<Discounts>(levels[n].counts);
            sums[n] = SumContexts(levels[n], w, *discounts[n]);
        }
        // Symbol 0 stands for every rare character: each gets its share of the probability
        // (a letter's two cases one share, which the case channel divides).
        const double shared = 1.0 / static_cast<double>(SharedCount(*model, counts));
        const auto share = [&](std::uint64_t key) { return key % w == 0 ? shared : 1.0; };
        const auto interpolated = [&](int n, std::size_t index, double lower) {
            const std::uint64_t key = levels[n].keys[index];
            const std::ptrdiff_t context = sums[n].Find(key / w);
            const double total = sums[n].total[context];
            const double count = levels[n].counts[index];
            return std::max(count - discounts[n]->of(count), 0.0) / total +
                   sums[n].freed[context] / total * lower;
        };
        // The probability of an n-gram with no count of its own: its context's freed mass over
        // the lower order's probability, all of it when the context was never seen.
        const auto freedShare = [&](int n, std::uint64_t context) {
            const std::ptrdiff_t at = sums[n].Find(context);
            return at < 0 ? 1.0 : sums[n].freed[at] / sums[n].total[at];
        };
        const auto unseen = [&](int n, std::uint64_t key, double lower) {
            return freedShare(n, key / w) * lower;
        };

        // Dense tables for one to three symbols.
        std::vector<double> p1(w), p2(w * w);
        std::vector<float> p3(w * w * w);
        for (std::uint64_t x = 0; x < w; ++x)
            p1[x] = unseen(1, x, 1.0 / static_cast<double>(w));
        for (std::size_t i = 0; i < levels[1].keys.size(); ++i)
            p1[levels[1].keys[i]] = interpolated(1, i, 1.0 / static_cast<double>(w));
        FillDense(p2, w, 2, levels, p1, freedShare, interpolated, threads);
        if (order >= 3)
            FillDense(p3, w, 3, levels, p2, freedShare, interpolated, threads);
        model->m_unigram.resize(w);
        model->m_bigram.resize(w * w);
        for (std::uint64_t x = 0; x < w; ++x)
            model->m_unigram[x] = ToScore(p1[x] * share(x));
        for (std::uint64_t i = 0; i < w * w; ++i)
            model->m_bigram[i] = ToScore(p2[i] * share(i));
        model->m_trigram.resize(w * w * w);
        ParallelFor(static_cast<int>(w), threads, [&](int a) {
            for (std::uint64_t i = a * w * w; i < (a + 1) * w * w; ++i)
                model->m_trigram[i] = static_cast<std::int16_t>(ToScore(p3[i] * share(i)));
        });
        model->m_trigramBackoff.assign(w * w * w, 0);
        if (order >= 4) {
            for (std::size_t c = 0; c < sums[4].contexts.size(); ++c)
                model->m_trigramBackoff[sums[4].contexts[c]] =
                    static_cast<std::int16_t>(ToScore(sums[4].freed[c] / sums[4].total[c]));
        }

        // Hash tables for four symbols and more, lowest order first, each n-gram's probability
        // interpolated with the one of its last n-1 symbols, read from the tables made so far.
        for (int n = 4; n <= order; ++n) {
            const Level& level = levels[n];
            LanguageModel::GramTable& scores = model->m_scores[n];
            // The n-grams that are contexts of longer ones have a score too, looked up when
            // the longer one backs off.
            std::vector<std::uint64_t> keys = level.keys;
            if (n < order)
                keys.insert(keys.end(), sums[n + 1].contexts.begin(), sums[n + 1].contexts.end());
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            scores.Reserve(keys.size());
            const std::uint64_t suffixes = Power(w, n - 1);
            std::size_t at = 0;
            for (const std::uint64_t key : keys) {
                std::array<std::uint8_t, MaxModelOrder> symbols{};
                SymbolsOf(key, n, w, symbols.data());
                const double lower = std::exp(model->SymbolScore(symbols.data() + 1, n - 1) /
                                              static_cast<double>(ScoreUnitsPerNat)) /
                                     share(key % suffixes);
                while (at < level.keys.size() && level.keys[at] < key)
                    ++at;
                const bool counted = at < level.keys.size() && level.keys[at] == key;
                const double p = counted ? interpolated(n, at, lower) : unseen(n, key, lower);
                scores.Insert(key + 1, static_cast<std::int16_t>(ToScore(p * share(key))));
            }
            if (n < order) {
                LanguageModel::GramTable& backoffs = model->m_backoffs[n];
                backoffs.Reserve(sums[n + 1].contexts.size());
                for (std::size_t c = 0; c < sums[n + 1].contexts.size(); ++c)
                    backoffs.Insert(sums[n + 1].contexts[c] + 1,
                                    static_cast<std::int16_t>(
                                        ToScore(sums[n + 1].freed[c] / sums[n + 1].total[c])));
            }
        }
        BuildCase(*model, counts);
        return model;
    }

    // Symbols for the small letters (and, in a full model, the other characters) common
    // enough to tell apart, in code order.
    static void AssignSymbols(LanguageModel& model, const ModelCounts& counts)
    {
        const auto folded = [&](int c) -> int {
            const auto code = static_cast<std::uint8_t>(c);
            if (counts.unspaced && IsWhitespace1251(code))
                return -1;
            return ToLower1251(code);
        };
        std::array<double, 256> foldedCounts{};
        double all = 0;
        for (int c = 0; c < 256; ++c) {
            if (folded(c) >= 0) {
                foldedCounts[folded(c)] += static_cast<double>(counts.characters[c]);
                all += static_cast<double>(counts.characters[c]);
            }
        }
        std::array<std::uint8_t, 256> symbolOfFolded{};
        int width = 1;
        for (int c = 0; c < 256; ++c) {
            if (all > 0 && foldedCounts[c] / all >= MinFrequency)
                symbolOfFolded[c] = static_cast<std::uint8_t>(width++);
        }
        model.m_width = width;
        for (int c = 0; c < 256; ++c) {
            model.m_symbol[c] = folded(c) >= 0 ? symbolOfFolded[folded(c)] : 0;
            if (all <= 0 || folded(c) < 0)
                model.m_frequency[c] = 0;
            else if (counts.unspaced)
                model.m_frequency[c] =
                    ToLower1251(static_cast<std::uint8_t>(c)) == c ? foldedCounts[c] / all : 0;
            else
                model.m_frequency[c] = static_cast<double>(counts.characters[c]) / all;
        }
    }

    // How many characters, each letter's two cases counted once, share symbol 0.
    static int SharedCount(const LanguageModel& model, const ModelCounts& counts)
    {
        int shared = 0;
        for (int c = 0; c < 256; ++c) {
            const auto code = static_cast<std::uint8_t>(c);
            if (model.m_symbol[c] == 0 && ToLower1251(code) == code &&
                (!counts.unspaced || !IsWhitespace1251(code)))
                ++shared;
        }
        return std::max(1, shared);
    }

    static void SymbolsOf(std::uint64_t key, int n, std::uint64_t w, std::uint8_t* symbols)
    {
        for (int k = n - 1; k >= 0; --k) {
            symbols[k] = static_cast<std::uint8_t>(key % w);
            key /= w;
        }
    }

    // A dense table of the probabilities of every n-gram of `n` symbols (2 or 3). The n-grams
    // of one context follow each other, so its freed share is looked up once for all of them.
    template <typename Probability, typename FreedShare, typename Interpolated>
    static void FillDense(std::vector<Probability>& p, std::uint64_t w, int n,
                          const std::array<Level, MaxModelOrder + 1>& levels,
                          const std::vector<double>& lower, const FreedShare& freedShare,
                          const Interpolated& interpolated, int threads)
    {
        const std::uint64_t suffixes = Power(w, n - 1);
        const std::uint64_t contexts = suffixes / w;
        ParallelFor(static_cast<int>(w), threads, [&](int a) {
            for (std::uint64_t context = a * contexts; context < (a + 1) * contexts; ++context) {
                const double freed = freedShare(n, context);
                for (std::uint64_t key = context * w; key < (context + 1) * w; ++key)
                    p[key] = static_cast<Probability>(freed * lower[key % suffixes]);
            }
        });
        for (std::size_t i = 0; i < levels[n].keys.size(); ++i) {
            const std::uint64_t key = levels[n].keys[i];
            p[key] = static_cast<Probability>(interpolated(n, i, lower[key % suffixes]));
        }
    }

    // P(capital | symbol, class before, class before that), each context's share smoothed
    // towards the broader one's: the letter in the one class before, the two classes, the one
    // class, all letters.
    static void BuildCase(LanguageModel& model, const ModelCounts& counts)
    {
        if (counts.unspaced)
            return;
        const std::size_t w = static_cast<std::size_t>(model.m_width);
        constexpr std::size_t k = CaseClassCount;
        struct Tally
        {
            double all = 0, capital = 0;
            void Add(double a, double c)
            {
                all += a;
                capital += c;
            }
            double Share(double prior) const
            {
                return (capital + CasePrior * prior) / (all + CasePrior);
            }
        };
        Tally letters;
        std::vector<Tally> one(k), two(k * k), letterOne(w * k), letterTwo(w * k * k);
        for (const CaseCount& c : counts.cases) {
            const std::size_t symbol = model.m_symbol[c.letter];
            const double all = static_cast<double>(c.small) + c.capital, capital = c.capital;
            letters.Add(all, capital);
            one[c.before].Add(all, capital);
            two[c.before * k + c.beforeThat].Add(all, capital);
            letterOne[symbol * k + c.before].Add(all, capital);
            letterTwo[(symbol * k + c.before) * k + c.beforeThat].Add(all, capital);
        }
        const double overall = letters.all > 0 ? letters.capital / letters.all : 0.05;
        model.m_case.assign(2 * w * k * k, 0);
        for (std::size_t symbol = 0; symbol < w; ++symbol) {
            for (std::size_t b = 0; b < k; ++b) {
                const double classOne = one[b].Share(overall);
                const double letterInOne = letterOne[symbol * k + b].Share(classOne);
                for (std::size_t bb = 0; bb < k; ++bb) {
                    const double classTwo = two[b * k + bb].Share(classOne);
                    const double broader = (letterInOne + classTwo) / 2;
                    const double p = std::clamp(letterTwo[(symbol * k + b) * k + bb].Share(broader),
                                                1e-6, 1 - 1e-6);
                    const std::size_t at = (symbol * k + b) * k + bb;
                    model.m_case[2 * at] = static_cast<std::int16_t>(ToScore(1 - p));
                    model.m_case[2 * at + 1] = static_cast<std::int16_t>(ToScore(p));
                }
            }
        }
    }
};

std::shared_ptr<const LanguageModel> BuildLanguageModel(const ModelCounts& counts, int threads)
{
    return LanguageModelBuilder::Build(counts, threads > 0 ? threads : DefaultThreadCount());
}

LanguageModelResult LoadLanguageModel(std::string_view fileBytes, int threads)
{
    std::shared_ptr<const LanguageModel> model;
    {
        ModelFileResult file = ReadModelFile(fileBytes);
        if (!file.ok())
            return {nullptr, file.error};
        if (file.counts.keys.empty())
            return {nullptr, "the language model file holds no text statistics"};
        model = BuildLanguageModel(file.counts, threads);
    }
    // The counts and the building's tables are many times the model: give their memory back.
    malloc_trim(0);
    return {model, {}};
}

double BitsPerCharacter(Score score, std::uint64_t length)
{
    return length == 0 ? 0.0
                       : -static_cast<double>(score) / ScoreUnitsPerNat / std::log(2.0) /
                             static_cast<double>(length);
}
