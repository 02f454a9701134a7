#include "analysis/TableGuesser.h"

#include "analysis/HypothesisSearch.h"
#include "analysis/StandardTables.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The look at each language: a search of the texts' first bytes, with this share of the work of
// a full one. Defended by the guess-accuracy rows of English (make bench), whose language the
// look must find, and by the time of a guess with no language given.
constexpr double ProbeEffort = 0.05;
constexpr std::size_t ProbeBytes = 2048;
// The guess reads this much text at most, which is far more than it needs to be sure: the
// 8 KiB rows of the guess-accuracy table reach 99.5 % and more.
constexpr std::size_t MaxGuessBytes = 16 * 1024;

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

std::array<std::uint64_t, 256> CountBytes(std::span<const std::string_view> texts)
{
    std::array<std::uint64_t, 256> counts{};
    for (const std::string_view whole : texts) {
        for (const char c : whole)
            ++counts[static_cast<unsigned char>(c)];
    }
    return counts;
}

double UpperHalfShare(const TextNgrams& text)
{
    std::uint64_t upper = 0;
    for (int local = 0; local < text.size(); ++local)
        upper += text.bytes[local] >= 0x80 ? text.byteCounts[local] : 0;
    return text.length ? static_cast<double>(upper) / static_cast<double>(text.length) : 0.0;
}

// The best explanation of the text in one language so far.
struct Choice
{
    Hypothesis hypothesis;
    Evaluated evaluated;
    double merit = -HUGE_VAL; // score in nats less the hypothesis's penalty
};

double Merit(const Hypothesis& hypothesis, const Evaluated& evaluated)
{
    return static_cast<double>(evaluated.score) / ScoreUnitsPerNat - hypothesis.penalty;
}

void Consider(Choice& best, const Hypothesis& hypothesis, Evaluated evaluated)
{
    const double merit = Merit(hypothesis, evaluated);
    if (merit > best.merit)
        best = {hypothesis, std::move(evaluated), merit};
}

// The language whose model reads the start of the texts best after a short search of every
// byte.
std::size_t ProbeLanguages(std::span<const std::string_view> texts, const GuessSettings& settings,
                           const std::vector<const LanguageModel*>& models, WorkMeter& meter)
{
    const std::vector<std::string_view> start = TextsStart(texts, ProbeBytes);
    const TextNgrams text = CountTextNgrams(start);
    const HypothesisSearch search(text, settings);
    std::size_t best = 0;
    double bestMerit = -HUGE_VAL;
    for (std::size_t l = 0; l < models.size(); ++l) {
        const Givens givens = ReadGivens(text, settings, *models[l]);
        const Hypothesis free = SearchHypotheses(text, givens, *models[l], settings).back();
        const double merit = Merit(
            free, search.Evaluate(free, ProbeHypothesisNumber, *models[l], ProbeEffort, &meter));
        if (merit > bestMerit) {
            bestMerit = merit;
            best = l;
        }
    }
    return best;
}

// One guess, stage by stage: each stage improves the best explanation of each language, and
// the guess stops at the first stage that makes the text read as a language.
class Guess
{
public:
    Guess(std::span<const std::string_view> texts, const TextNgrams& text,
          const GuessSettings& settings, std::vector<Language> languages,
          std::vector<const LanguageModel*> models)
        : m_texts(texts), m_text(text), m_settings(settings), m_languages(std::move(languages)),
          m_models(std::move(models)), m_search(text, settings), m_best(m_models.size())
    {
        std::uint64_t planned = 0;
        for (const LanguageModel* model : m_models) {
            m_givens.push_back(ReadGivens(text, settings, *model));
            m_searches.push_back(SearchHypotheses(text, m_givens.back(), *model, settings));
            if (m_models.size() > 1)
                planned += m_search.PlannedWork(m_searches.back().back(), ProbeEffort) *
                           std::min<std::uint64_t>(text.length, ProbeBytes) /
                           std::max<std::uint64_t>(1, text.length);
        }
        // The full search runs in one language; the first one's hypotheses stand for it.
        for (const Hypothesis& hypothesis : m_searches.front())
            planned += m_search.PlannedWork(hypothesis, settings.effort);
        m_meter = std::make_unique<WorkMeter>(planned, settings.progress);
    }

    bool Found() const { return m_found || Cancelled(); }
    bool Cancelled() const { return m_settings.cancel && m_settings.cancel->load(); }

    // The standard tables in every language; when one makes the text read as its language,
    // that is the answer and nothing needs searching.
    void TryStandardTables()
    {
        for (std::size_t l = 0; l < m_models.size(); ++l) {
            for (const StandardTable* standard : StandardTablesFor(UpperHalfShare(m_text))) {
                const Hypothesis hypothesis = StandardHypothesis(*standard, m_text, m_givens[l]);
                Consider(m_best[l], hypothesis,
                         m_search.Evaluate(hypothesis, StandardHypothesisNumber, *m_models[l], 1,
                                           m_meter.get()));
            }
        }
        m_chosen = BestLanguage();
        m_found = Reads(m_best[m_chosen]);
    }

    // The narrower searches, where only bytes of the upper half are scrambled ("letters
    // scrambled", then "ASCII kept"): they put Cyrillic letters there, so they are searched in
    // Russian.
    void SearchUpperHalf()
    {
        for (std::size_t l = 0; l < m_models.size() && !m_found; ++l) {
            if (m_languages[l] != Language::Russian)
                continue;
            for (std::size_t h = 0; h + 1 < m_searches[l].size() && !m_found; ++h) {
                const Hypothesis& hypothesis = m_searches[l][h];
                Consider(m_best[l], hypothesis,
                         m_search.Evaluate(hypothesis, m_number++, *m_models[l], m_settings.effort,
                                           m_meter.get()));
                if (Reads(m_best[l])) {
                    m_found = true;
                    m_chosen = l;
                }
            }
        }
    }

    // Every byte free, in the language that a short look at the text's start picks (when
    // there are several), then checked against the other languages.
    void SearchEveryByte()
    {
        if (m_models.size() > 1)
            m_chosen = ProbeLanguages(m_texts, m_settings, m_models, *m_meter);
        if (Cancelled())
            return;
        SearchFully(m_chosen, m_searches[m_chosen].back());
        CrossCheckLanguages();
        m_chosen = BestLanguage();
    }

    // Writes the chosen explanation's entries and confidence into the result.
    void WriteResult(GuessResult& result) const
    {
        const Choice& best = m_best[m_chosen];
        result.language = m_languages[m_chosen];
        result.method = best.hypothesis.method;
        if (best.hypothesis.standard)
            result.standardTable = best.hypothesis.standard->name;
        result.bitsPerCharacter = BitsPerCharacter(best.evaluated.score, m_text.length);
        for (int local = 0; local < m_text.size(); ++local) {
            const std::uint8_t byte = m_text.bytes[local];
            if (m_settings.fixed[byte])
                continue;
            std::string entry = best.hypothesis.standard
                                    ? best.hypothesis.standard->table.entry(byte)
                                    : OneCharText(best.evaluated.characters[local]);
            // A standard table's character that a given entry has is left for the bytes without
            // a character (GiveEveryByteACharacter).
            if (entry.size() == 1 && m_givens[m_chosen].taken[static_cast<unsigned char>(entry[0])])
                entry.clear();
            result.table.setEntry(byte, std::move(entry));
        }
        result.confidence =
            m_search.Confidence(best.hypothesis, best.evaluated.characters, model());
    }

    const LanguageModel& model() const { return *m_models[m_chosen]; }

private:
    bool Reads(const Choice& choice) const
    {
        return BitsPerCharacter(choice.evaluated.score, m_text.length) <= ReadsAsLanguageBits;
    }

    std::size_t BestLanguage() const
    {
        std::size_t index = 0;
        for (std::size_t l = 1; l < m_best.size(); ++l) {
            if (m_best[l].merit > m_best[index].merit)
                index = l;
        }
        return index;
    }

    void SearchFully(std::size_t l, const Hypothesis& hypothesis)
    {
        Consider(m_best[l], hypothesis,
                 m_search.Evaluate(hypothesis, m_number, *m_models[l], m_settings.effort,
                                   m_meter.get()));
    }

    // The short look may have picked the wrong language: when the search found nothing
    // readable, or another language's model reads what it found better, that language is
    // searched in full too, from what was found, and the best kept.
    void CrossCheckLanguages()
    {
        const std::size_t first = m_chosen;
        const std::vector<std::uint8_t> found = m_best[first].evaluated.characters;
        if (found.size() != static_cast<std::size_t>(m_text.size()))
            return;
        for (std::size_t l = 0; l < m_models.size() && !Cancelled(); ++l) {
            if (l == first)
                continue;
            NgramScorer other(m_text, *m_models[l], 4);
            other.Reset(found);
            if (Reads(m_best[first]) && other.score() <= m_best[first].evaluated.score)
                continue;
            Hypothesis search = m_searches[l].back();
            search.start = found;
            SearchFully(l, search);
        }
    }

    std::span<const std::string_view> m_texts;
    const TextNgrams& m_text;
    const GuessSettings& m_settings;
    std::vector<Language> m_languages;
    std::vector<const LanguageModel*> m_models;
    HypothesisSearch m_search;
    std::vector<Givens> m_givens;
    std::vector<std::vector<Hypothesis>> m_searches;
    std::unique_ptr<WorkMeter> m_meter;
    std::vector<Choice> m_best; // per language
    std::size_t m_chosen = 0;
    bool m_found = false;
    int m_number = FirstSearchNumber;
};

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

} // namespace

GuessResult GuessTable(std::span<const std::string_view> texts, const GuessSettings& settings)
{
    GuessResult result;
    result.table = settings.start;
    const std::array<std::uint64_t, 256> counts =
        settings.counts ? *settings.counts : CountBytes(texts);
    for (int b = 0; b < 256; ++b)
        result.occurring[b] = counts[b] > 0;

    std::vector<Language> languages;
    if (settings.language)
        languages.push_back(*settings.language);
    else
        languages.assign(Languages.begin(), Languages.end());
    BuiltInModels loaded = LoadBuiltInModels(languages);
    if (!loaded.error.empty()) {
        result.error = loaded.error;
        return result;
    }
    const TextNgrams text = CountTextNgrams(TextsStart(texts, MaxGuessBytes));
    if (text.size() == 0) {
        result.language = languages.front();
        result.method = GuessMethod::EmptyText;
        return result;
    }

    Guess guess(texts, text, settings, languages, std::move(loaded.models));
    guess.TryStandardTables();
    if (!guess.Found())
        guess.SearchUpperHalf();
    if (!guess.Found())
        guess.SearchEveryByte();
    if (guess.Cancelled()) {
        result.cancelled = true;
        return result;
    }
    guess.WriteResult(result);
    GiveEveryByteACharacter(result, text, counts, guess.model(), settings);
    if (guess.Cancelled()) {
        result.cancelled = true;
        result.table = settings.start;
    } else if (settings.progress) {
        settings.progress(1.0);
    }
    return result;
}
