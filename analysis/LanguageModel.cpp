#include "analysis/LanguageModel.h"

#include "analysis/ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t LowestScore = -32000;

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
        const std::size_t n = counts.keys.size();

        // Indices of the characters seen, in code order; 0 for the rest.
        std::array<bool, 256> seen{};
        std::array<double, 256> characterCounts{};
        double allCounts = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (int shift = 0; shift < 32; shift += 8)
                seen[(counts.keys[i] >> shift) & 0xFF] = true;
            characterCounts[counts.keys[i] >> 24] += counts.counts[i];
            allCounts += counts.counts[i];
        }
        int width = 1;
        for (int c = 0; c < 256; ++c) {
            model->m_index[c] = seen[c] ? static_cast<std::uint8_t>(width++) : 0;
            model->m_frequency[c] = allCounts > 0 ? characterCounts[c] / allCounts : 0;
        }
        model->m_width = width;
        const std::size_t w = width;
        const auto indexOf = [&](std::uint32_t key, int position) -> std::size_t {
            return model->m_index[(key >> (24 - 8 * position)) & 0xFF];
        };

        // Continuation counts: how many distinct characters come before each shorter n-gram.
        std::vector<std::uint16_t> continuation3(w * w * w);
        std::array<double, 5> countOfCounts4{};
        for (std::size_t i = 0; i < n; ++i) {
            ++continuation3[(indexOf(counts.keys[i], 1) * w + indexOf(counts.keys[i], 2)) * w +
                            indexOf(counts.keys[i], 3)];
            CountOf(countOfCounts4, counts.counts[i]);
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
        model->m_unigram.resize(w);
        model->m_bigram.resize(w * w);
        for (std::size_t x = 0; x < w; ++x)
            model->m_unigram[x] = ToScore(p1[x]);
        for (std::size_t i = 0; i < w * w; ++i)
            model->m_bigram[i] = ToScore(p2[i]);
        model->m_trigram.resize(w * w * w);
        ParallelFor(width, threads, [&](int a) {
            for (std::size_t i = a * w * w; i < (a + 1) * w * w; ++i)
                model->m_trigram[i] = static_cast<std::int16_t>(
                    ToScore(Interpolated(continuation3[i], i / w, sums3, d3, p2[i % (w * w)])));
        });
        std::vector<std::uint16_t>().swap(continuation3);

        // Four-grams: each context's counts lie together, since the keys are sorted.
        model->m_backoff.assign(w * w * w, 0);
        int bits = 1;
        while ((std::size_t{1} << bits) < 2 * n)
            ++bits;
        model->m_hashShift = 32 - bits;
        model->m_fourGramKeys.assign(std::size_t{1} << bits, 0);
        model->m_fourGramScores.assign(std::size_t{1} << bits, 0);
        for (std::size_t start = 0; start < n;) {
            const std::uint32_t contextKey = counts.keys[start] >> 8;
            std::size_t end = start;
            double total = 0, freed = 0;
            for (; end < n && (counts.keys[end] >> 8) == contextKey; ++end) {
                total += counts.counts[end];
                freed += d4.of(counts.counts[end]);
            }
            const std::size_t a = indexOf(counts.keys[start], 0),
                              b = indexOf(counts.keys[start], 1),
                              c = indexOf(counts.keys[start], 2);
            const std::size_t context = (a * w + b) * w + c;
            model->m_backoff[context] = static_cast<std::int16_t>(ToScore(freed / total));
            for (std::size_t i = start; i < end; ++i) {
                const std::size_t d = indexOf(counts.keys[i], 3);
                const double lower =
                    std::exp(model->m_trigram[(b * w + c) * w + d] / double(ScoreUnitsPerNat));
                const double p = std::max(counts.counts[i] - d4.of(counts.counts[i]), 0.0) / total +
                                 freed / total * lower;
                const auto key = static_cast<std::uint32_t>(context * w + d);
                std::uint32_t slot = HashSlot(key, model->m_hashShift);
                while (model->m_fourGramKeys[slot] != 0)
                    slot = (slot + 1) & ((1u << bits) - 1);
                model->m_fourGramKeys[slot] = key;
                model->m_fourGramScores[slot] = static_cast<std::int16_t>(ToScore(p));
            }
            start = end;
        }
        return model;
    }
};

std::int32_t LanguageModel::fourGram(int a, int b, int c, int d) const
{
    const auto context = static_cast<std::uint32_t>((a * m_width + b) * m_width + c);
    const std::uint32_t key = context * m_width + d;
    const std::uint32_t mask = static_cast<std::uint32_t>(m_fourGramKeys.size()) - 1;
    // Stored four-grams begin with a known character, so their keys are never 0, the mark of
    // an empty slot.
    if (a == 0)
        return m_backoff[context] + trigram(b, c, d);
    for (std::uint32_t slot = HashSlot(key, m_hashShift);; slot = (slot + 1) & mask) {
        const std::uint32_t found = m_fourGramKeys[slot];
        if (found == key)
            return m_fourGramScores[slot];
        if (found == 0)
            return m_backoff[context] + trigram(b, c, d);
    }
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
