#include "analysis/LanguageModel.h"

#include "analysis/ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t LowestScore = -32000;

// Characters rarer than this in the training text (a few in a million) have no index of
// their own: they tell nothing apart, and the tables stay small enough for the caches.
constexpr double MinFrequency = 3e-6;

std::int32_t ToScore(double probability)
{
    const double score = std::log(probability) * ScoreUnitsPerNat;
    return score < LowestScore ? LowestScore : static_cast<std::int32_t>(std::lround(score));
}

std::uint32_t HashSlot(std::uint32_t key, int shift)
{
    return (key * 2654435761u) >> shift;
}

// The three discounts of modified Kneser-Ney (for counts 1, 2 and 3 or more), from how many
// n-grams had each count 1 to 4.
struct Discounts
{
    double d[4] = {0, 0.5, 1.0, 1.5};

    explicit Discounts(const std::array<double, 5>& countOfCounts)
    {
        const double n1 = countOfCounts[1], n2 = countOfCounts[2], n3 = countOfCounts[3],
                     n4 = countOfCounts[4];
        if (n1 <= 0 || n2 <= 0 || n3 <= 0 || n4 <= 0)
            return;
        const double y = n1 / (n1 + 2 * n2);
        d[1] = std::clamp(1 - 2 * y * n2 / n1, 0.05, 0.95);
        d[2] = std::clamp(2 - 3 * y * n3 / n2, 0.1, 1.9);
        d[3] = std::clamp(3 - 4 * y * n4 / n3, 0.1, 2.9);
    }
    double of(double count) const { return count <= 0 ? 0 : d[count >= 3 ? 3 : int(count)]; }
};

void CountOf(std::array<double, 5>& countOfCounts, double count)
{
    if (count >= 1 && count <= 4)
        ++countOfCounts[static_cast<int>(count)];
}

// Per context: the sum of the counts that follow it, and the mass its discounts set free.
struct ContextSums
{
    std::vector<double> total;
    std::vector<double> freed;
};

// Context sums over a dense array of counts, `width` successors per context.
template <typename Count>
ContextSums SumContexts(const std::vector<Count>& counts, int width, const Discounts& discounts)
{
    const std::size_t contexts = counts.size() / width;
    ContextSums sums{std::vector<double>(contexts), std::vector<double>(contexts)};
    for (std::size_t c = 0; c < contexts; ++c) {
        for (int x = 0; x < width; ++x) {
            const double count = counts[c * width + x];
            sums.total[c] += count;
            sums.freed[c] += discounts.of(count);
        }
    }
    return sums;
}

template <typename Count> Discounts DiscountsOf(const std::vector<Count>& counts)
{
    std::array<double, 5> countOfCounts{};
    for (const Count count : counts)
        CountOf(countOfCounts, count);
    return Discounts(countOfCounts);
}

// P(x | context) interpolated with the lower order's probability.
double Interpolated(double count, std::size_t context, const ContextSums& sums,
                    const Discounts& discounts, double lower)
{
    const double total = sums.total[context];
    if (total <= 0)
        return lower;
    return std::max(count - discounts.of(count), 0.0) / total + sums.freed[context] / total * lower;
}

} // namespace

struct LanguageModelBuilder
{
    static std::shared_ptr<const LanguageModel> Build(const FourGramCounts& counts, int threads)
    {
        auto model = std::shared_ptr<LanguageModel>(new LanguageModel());
        model->m_language = counts.language;

        // Indices of the characters common enough to tell apart, in code order; 0 for the
        // rest, which share their statistics.
        std::array<double, 256> characterCounts{};
        double allCounts = 0;
        for (std::size_t i = 0; i < counts.keys.size(); ++i) {
            characterCounts[counts.keys[i] >> 24] += counts.counts[i];
            allCounts += counts.counts[i];
        }
        int width = 1;
        for (int c = 0; c < 256; ++c) {
            model->m_frequency[c] = allCounts > 0 ? characterCounts[c] / allCounts : 0;
            model->m_index[c] =
                model->m_frequency[c] >= MinFrequency ? static_cast<std::uint8_t>(width++) : 0;
        }
        model->m_width = width;
        const std::size_t w = width;

        // The four-grams by index, merged where rare characters share one, in key order: each
        // context's counts lie together.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> grams;
        grams.reserve(counts.keys.size());
        for (std::size_t i = 0; i < counts.keys.size(); ++i) {
            std::uint32_t key = 0;
            for (int shift = 24; shift >= 0; shift -= 8)
                key = key * w + model->m_index[(counts.keys[i] >> shift) & 0xFF];
            grams.emplace_back(key, counts.counts[i]);
        }
        std::sort(grams.begin(), grams.end());
        std::size_t n = 0;
        for (std::size_t i = 0; i < grams.size(); ++i) {
            if (n > 0 && grams[n - 1].first == grams[i].first)
                grams[n - 1].second += grams[i].second;
            else
                grams[n++] = grams[i];
        }
        grams.resize(n);

        // Continuation counts: how many distinct characters come before each shorter n-gram.
        std::vector<std::uint16_t> continuation3(w * w * w);
        std::array<double, 5> countOfCounts4{};
        for (const auto& [key, count] : grams) {
            ++continuation3[key % (w * w * w)];
            CountOf(countOfCounts4, count);
        }
        std::vector<std::uint32_t> continuation2(w * w);
        for (std::size_t i = 0; i < w * w * w; ++i)
            continuation2[i % (w * w)] += continuation3[i] > 0;
        std::vector<std::uint32_t> continuation1(w);
        for (std::size_t i = 0; i < w * w; ++i)
            continuation1[i % w] += continuation2[i] > 0;

        const Discounts d1 = DiscountsOf(continuation1), d2 = DiscountsOf(continuation2),
                        d3 = DiscountsOf(continuation3), d4(countOfCounts4);
        const ContextSums sums1 = SumContexts(continuation1, width, d1);
        const ContextSums sums2 = SumContexts(continuation2, width, d2);
        const ContextSums sums3 = SumContexts(continuation3, width, d3);

        std::vector<double> p1(w), p2(w * w);
        for (std::size_t x = 0; x < w; ++x)
            p1[x] = Interpolated(continuation1[x], 0, sums1, d1, 1.0 / width);
        for (std::size_t i = 0; i < w * w; ++i)
            p2[i] = Interpolated(continuation2[i], i / w, sums2, d2, p1[i % w]);
        // Index 0 stands for every rare character: each gets its share of the probability.
        const double shared = 1.0 / static_cast<double>(256 - (width - 1));
        const auto share = [&](std::size_t last) { return last == 0 ? shared : 1.0; };
        model->m_unigram.resize(w);
        model->m_bigram.resize(w * w);
        for (std::size_t x = 0; x < w; ++x)
            model->m_unigram[x] = ToScore(p1[x] * share(x));
        for (std::size_t i = 0; i < w * w; ++i)
            model->m_bigram[i] = ToScore(p2[i] * share(i % w));
        model->m_trigram.resize(w * w * w);
        ParallelFor(width, threads, [&](int a) {
            for (std::size_t i = a * w * w; i < (a + 1) * w * w; ++i)
                model->m_trigram[i] = static_cast<std::int16_t>(
                    ToScore(Interpolated(continuation3[i], i / w, sums3, d3, p2[i % (w * w)]) *
                            share(i % w)));
        });
        std::vector<std::uint16_t>().swap(continuation3);

        model->m_backoff.assign(w * w * w, 0);
        int bits = 1;
        while ((std::size_t{1} << bits) < 2 * n)
            ++bits;
        model->m_hashShift = 32 - bits;
        model->m_fourGrams.assign(std::size_t{1} << bits, {});
        for (std::size_t start = 0; start < n;) {
            const std::uint32_t context = grams[start].first / w;
            std::size_t end = start;
            double total = 0, freed = 0;
            for (; end < n && grams[end].first / w == context; ++end) {
                total += grams[end].second;
                freed += d4.of(grams[end].second);
            }
            model->m_backoff[context] = static_cast<std::int16_t>(ToScore(freed / total));
            for (std::size_t i = start; i < end; ++i) {
                const double count = grams[i].second;
                const std::size_t last = grams[i].first % w;
                const double lower = std::exp(model->m_trigram[grams[i].first % (w * w * w)] /
                                              double(ScoreUnitsPerNat)) /
                                     share(last);
                const double p =
                    (std::max(count - d4.of(count), 0.0) / total + freed / total * lower) *
                    share(last);
                // Stored one up, so that 0 marks an empty slot.
                const std::uint32_t key = grams[i].first + 1;
                std::uint32_t slot = HashSlot(key, model->m_hashShift);
                while (model->m_fourGrams[slot].key != 0)
                    slot = (slot + 1) & ((1u << bits) - 1);
                model->m_fourGrams[slot] = {key, ToScore(p)};
            }
            start = end;
        }
        return model;
    }
};

std::int32_t LanguageModel::fourGram(int a, int b, int c, int d) const
{
    const auto context = static_cast<std::uint32_t>((a * m_width + b) * m_width + c);
    const std::uint32_t key = context * m_width + d + 1;
    const std::uint32_t mask = static_cast<std::uint32_t>(m_fourGrams.size()) - 1;
    for (std::uint32_t slot = HashSlot(key, m_hashShift);; slot = (slot + 1) & mask) {
        const FourGramSlot& found = m_fourGrams[slot];
        if (found.key == key)
            return found.score;
        if (found.key == 0)
            return m_backoff[context] + trigram(b, c, d);
    }
}

std::uint8_t LanguageModel::unknownCharacter() const
{
    for (int c = 1; c < 256; ++c) {
        if (m_index[c] == 0)
            return static_cast<std::uint8_t>(c);
    }
    return 0x98;
}

Score LanguageModel::ScoreText(std::string_view text) const
{
    Score score = 0;
    int a = 0, b = 0, c = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int d = indexOf(static_cast<std::uint8_t>(text[i]));
        score += i == 0   ? unigram(d)
                 : i == 1 ? bigram(c, d)
                 : i == 2 ? trigram(b, c, d)
                          : fourGram(a, b, c, d);
        a = b;
        b = c;
        c = d;
    }
    return score;
}

double BitsPerCharacter(Score score, std::uint64_t length)
{
    return length == 0 ? 0.0
                       : -static_cast<double>(score) / ScoreUnitsPerNat / std::log(2.0) /
                             static_cast<double>(length);
}

std::shared_ptr<const LanguageModel> BuildLanguageModel(const FourGramCounts& counts, int threads)
{
    return LanguageModelBuilder::Build(counts, threads > 0 ? threads : DefaultThreadCount());
}

LanguageModelResult LoadLanguageModel(std::string_view fileBytes, int threads)
{
    ModelFileResult file = ReadModelFile(fileBytes);
    if (!file.ok())
        return {nullptr, file.error};
    if (file.counts.keys.empty())
        return {nullptr, "the language model file holds no text statistics"};
    return {BuildLanguageModel(file.counts, threads), {}};
}
