#include "analysis/TableGuesser.h"

#include "analysis/Confidence.h"
#include "analysis/HypothesisSearch.h"
#include "analysis/ParallelFor.h"
#include "analysis/StandardTables.h"
#include "analysis/TwoLetterEntries.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <optional>

namespace {

// With no language given, the text is first searched as Russian and as English with this share
// of the work of a full search each, and the one that reads better is searched in full.
// Defended by the guess-accuracy table's "language wrong" column (make bench) at 128 B and
// 256 B, and by the time of a guess with no language given.
constexpr double ProbeEffort = 0.3;
// The other language is searched in full too when its shorter search reads the sample within
// this many nats per character of the better one, or when the better one scores more bits per
// character than real text does.
constexpr double CloseMerit = 0.15;
constexpr double ProbeReadsWellBits = 4.2;
// A shorter search that scores more bits per character than this reads nothing: real text
// scores 2 to 4.5, a text of another language 5 to 5.5, random bytes 6 and more.
constexpr double GiveUpBits = 6.0;
// Not on shorter texts, whose shorter searches can miss even in a language: they are quick
// to search in full anyway.
constexpr std::uint64_t GiveUpLength = 400;
// The guess reads this much text at most, which is far more than it needs to be sure (the 8 KiB
// rows of the guess-accuracy table): from a longer one, stretches spread over the whole, so that
// a text whose start is a table of contents or a listing is read by its body.
constexpr std::size_t MaxGuessBytes = 16 * 1024;
constexpr std::size_t GuessStretches = 8;
// The restarts anneal over a sample of this much of the text at most (in stretches spread over
// it), so their cost stays the same for longer texts; the whole is searched in the refinement.
constexpr std::size_t CoarseBytes = 2048;
constexpr std::size_t CoarseStretches = 4;

std::array<std::uint64_t, 256> CountBytes(std::span<const std::string_view> texts)
{
    std::array<std::uint64_t, 256> counts{};
    for (const std::string_view whole : texts) {
        for (const char c : whole)
            ++counts[static_cast<unsigned char>(c)];
    }
    return counts;
}

// Stretches spread over the texts, `bytes` in all; the texts themselves when they are no longer.
std::vector<std::string_view> SpreadStretches(std::span<const std::string_view> texts,
                                              std::size_t bytes, std::size_t stretches)
{
    std::size_t total = 0;
    for (const std::string_view text : texts)
        total += text.size();
    if (total <= bytes)
        return {texts.begin(), texts.end()};
    std::vector<std::string_view> sample;
    const std::size_t length = bytes / stretches;
    for (std::size_t k = 0; k < stretches; ++k) {
        std::size_t at = total / stretches * k;
        for (const std::string_view text : texts) {
            if (at < text.size()) {
                sample.push_back(text.substr(at, length));
                break;
            }
            at -= text.size();
        }
    }
    return sample;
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

// A text has spaces when its commonest byte is commoner than any letter of a language (whose
// commonest have 9 to 14 % of a text of letters alone), or when it reads as well as real text
// does with spaces, which letters alone never do (4 bits per character and more).
constexpr double SpacedShare = 0.16;
constexpr double SpacedReadsBits = 3.5;
// A reading without spaces is taken only when it scores this many bits per character or fewer:
// letters without spaces read as a language score 2.3 to 3.2 under the model of such text, and
// a text with spaces read as one without them 4 or more.
constexpr double UnspacedReadsBits = 3.8;

// A text with its ASCII kept has at least this share of spaces, 0x20.
constexpr double AsciiSpaceShare = 0.03;

// Whether a table gives each byte of the text that is not given a character of its own: one
// that reads two bytes alike (a keyboard layout, a Latin letter and the Cyrillic one it stands
// for) cannot be the text's assignment, which gives every byte its own character.
bool ReadsOneToOne(const SubstitutionTable& table, const TextNgrams& text, const Givens& givens)
{
    std::array<bool, 256> seen{};
    for (int local = 0; local < text.size(); ++local) {
        const std::string& entry = table.entry(text.bytes[local]);
        if (givens.fixed[local] || entry.size() != 1)
            continue;
        const auto character = static_cast<std::uint8_t>(entry[0]);
        if (seen[character])
            return false;
        seen[character] = true;
    }
    return true;
}

bool IsCyrillicLanguage(Language language)
{
    return language != Language::English;
}

// The languages of Cyrillic letters but Russian, the first one the guess reads a text in.
std::vector<Language> OtherCyrillicLanguages()
{
    std::vector<Language> others;
    for (const Language language : Languages) {
        if (IsCyrillicLanguage(language) && language != Language::Russian)
            others.push_back(language);
    }
    return others;
}

// One guess, stage by stage: each stage improves the best explanation of each language, and
// the guess stops at the first stage that makes the text read as a language. With no language
// given, the searches read the text as Russian and as English (each model knows some of the
// other's words), and a text read as Russian is then read again in each other language of
// Cyrillic letters, from what the Russian search found.
class Guess
{
public:
    Guess(const TextNgrams& text, const TextNgrams& coarse, const GuessSettings& settings)
        : m_text(text), m_settings(settings), m_search(text, coarse, settings)
    {
        if (settings.language) {
            AddLanguage(*settings.language);
        } else {
            // The other languages of Cyrillic letters are read after the Russian search, from
            // its result: their models are made meanwhile.
            m_others = std::async(std::launch::async,
                                  [] { return LoadBuiltInModels(OtherCyrillicLanguages()); });
            constexpr std::array<Language, 2> first = {Language::Russian, Language::English};
            LoadBuiltInModels(first); // both made at once, then taken from the cache
            for (const Language language : first)
                AddLanguage(language);
        }
        std::uint64_t planned = 0;
        for (std::size_t l = 0; l < m_candidates.size(); ++l)
            planned +=
                m_search.PlannedWork(Candidate(l).searches.back(), *Candidate(l).model,
                                     m_candidates.size() > 1 ? ProbeEffort * settings.effort : 0);
        for (const Hypothesis& hypothesis : Candidate(0).searches)
            planned += m_search.PlannedWork(hypothesis, *Candidate(0).model, settings.effort);
        m_meter = std::make_unique<WorkMeter>(planned, settings.progress);
    }

    const std::string& error() const { return m_error; }
    // A stage found the table, the text reads as no language, or the guess was stopped: the
    // stages after it have nothing to add.
    bool Found() const { return m_found || m_unreadable || Cancelled(); }
    bool Cancelled() const { return m_settings.cancel && m_settings.cancel->load(); }

    // The standard tables in every language; when one makes the text read as its language,
    // that is the answer and nothing needs searching.
    void TryStandardTables()
    {
        for (Reading& language : m_candidates) {
            for (const StandardTable* standard : StandardTablesFor(UpperHalfShare(m_text))) {
                if (!ReadsOneToOne(standard->table, m_text, language.givens))
                    continue;
                const Hypothesis hypothesis =
                    StandardHypothesis(*standard, m_text, language.givens);
                Consider(language.best, hypothesis,
                         m_search.Evaluate(hypothesis, StandardHypothesisNumber, *language.model, 1,
                                           m_meter.get()));
            }
        }
        m_chosen = BestLanguage();
        m_found = Reads(Candidate(m_chosen).best);
    }

    // The narrower searches, where only bytes of the upper half are scrambled ("letters
    // scrambled", then "ASCII kept"): they put Cyrillic letters there, so they are searched in
    // the first language of Cyrillic letters.
    void SearchUpperHalf()
    {
        // A text whose space is not 0x20 has its ASCII scrambled too.
        if (m_text.localOf[' '] < 0 || static_cast<double>(m_text.byteCounts[m_text.localOf[' ']]) <
                                           AsciiSpaceShare * static_cast<double>(m_text.length))
            return;
        for (std::size_t l = 0; l < m_candidates.size() && !m_found; ++l) {
            Reading& language = Candidate(l);
            if (!IsCyrillicLanguage(language.language))
                continue;
            for (std::size_t h = 0; h + 1 < language.searches.size() && !m_found; ++h) {
                const Hypothesis& hypothesis = language.searches[h];
                Consider(language.best, hypothesis,
                         m_search.Evaluate(hypothesis, m_number++, *language.model,
                                           m_settings.effort, m_meter.get()));
                if (Reads(language.best)) {
                    m_found = true;
                    m_chosen = l;
                }
            }
            break;
        }
    }

    // Every byte free: with two languages, a shorter search in each, over the sample, picks the
    // one to search in full.
    void SearchEveryByte() { SearchFreely(0, m_candidates.size()); }

    // A text that may have no spaces (a classical cryptogram, each letter a byte of its own): its
    // commonest byte is no commoner than a letter, and it does not read well with spaces. It is
    // searched again as such a text, in the same languages, and the reading that explains it
    // better is kept, if it reads well.
    void SearchWithoutSpaces()
    {
        const Reading& chosen = Candidate(m_chosen);
        if (Cancelled() || chosen.best.hypothesis.standard || CommonestByteShare() >= SpacedShare ||
            BitsPerCharacter(chosen.best.evaluated.score, m_text.length) <= SpacedReadsBits)
            return;
        const std::size_t first = m_candidates.size();
        if (m_settings.language) {
            AddLanguage(*m_settings.language, nullptr, true);
        } else {
            for (const Language language : {Language::Russian, Language::English})
                AddLanguage(language, nullptr, true);
        }
        if (!m_error.empty())
            return;
        // A text of more byte values than such a text has characters is none.
        for (std::size_t l = first; l < m_candidates.size(); ++l) {
            const SearchSpace& space = Candidate(l).searches.back().space;
            if (space.movable.size() >= space.targets.size()) {
                m_candidates.resize(first);
                return;
            }
        }
        SearchFreely(first, m_candidates.size());
        // A reading without spaces that does not read well either explains nothing.
        for (std::size_t l = first; l < m_candidates.size(); ++l) {
            Choice& best = Candidate(l).best;
            if (BitsPerCharacter(best.evaluated.score, m_text.length) > UnspacedReadsBits)
                best.merit = -HUGE_VAL;
        }
        m_chosen = BestLanguage();
    }

    // A text read as Russian, with no language given, read again in the other languages of
    // Cyrillic letters, from the Russian reading: a standard table is only scored, a searched
    // table searched again nearby. The best reading decides the language.
    void ReadInOtherCyrillicLanguages()
    {
        if (m_settings.language || m_unreadable || Cancelled() ||
            !IsCyrillicLanguage(Candidate(m_chosen).language))
            return;
        const Choice russian = Candidate(m_chosen).best;
        const bool unspaced = Candidate(m_chosen).unspaced;
        const std::vector<Language> others = OtherCyrillicLanguages();
        const BuiltInModels loaded = unspaced ? LoadBuiltInModels(others, true) : m_others.get();
        if (!loaded.error.empty()) {
            m_error = loaded.error;
            return;
        }
        const std::size_t first = m_candidates.size();
        for (std::size_t k = 0; k < others.size(); ++k)
            AddLanguage(others[k], loaded.models[k], unspaced);
        if (russian.hypothesis.standard) {
            for (std::size_t k = 0; k < others.size(); ++k) {
                Reading& language = Candidate(first + k);
                const Hypothesis hypothesis =
                    StandardHypothesis(*russian.hypothesis.standard, m_text, language.givens);
                Consider(language.best, hypothesis,
                         m_search.Evaluate(hypothesis, StandardHypothesisNumber, *language.model, 1,
                                           m_meter.get()));
            }
            m_chosen = BestLanguage();
            return;
        }
        // Each language searched near the Russian reading over the sample, on a thread of its
        // own; the one that reads it best there, if better than Russian, is finished over the
        // whole text and weighed against the Russian reading.
        std::vector<Evaluated> nearby(others.size());
        ParallelFor(static_cast<int>(others.size()), static_cast<int>(others.size()), [&](int k) {
            const Reading& language = Candidate(first + static_cast<std::size_t>(k));
            nearby[k] =
                m_search.SearchNearby(language.searches.back(), russian.evaluated.characters,
                                      RefineHypothesisNumber + k, *language.model, m_meter.get());
        });
        const Reading& russianReading = Candidate(m_chosen);
        double bestMerit = Merit(
            russian.hypothesis,
            {russian.evaluated.characters,
             m_search.SampleScoreOf(russian.evaluated.characters, *russianReading.model), false});
        std::optional<std::size_t> better;
        for (std::size_t k = 0; k < others.size(); ++k) {
            const double merit = Merit(Candidate(first + k).searches.back(), nearby[k]);
            if (!nearby[k].cancelled && merit > bestMerit) {
                bestMerit = merit;
                better = k;
            }
        }
        if (better && !Cancelled()) {
            Reading& language = Candidate(first + *better);
            Consider(language.best, language.searches.back(),
                     Unfinished(nearby[*better].characters, *language.model));
        }
        m_chosen = BestLanguage();
    }

    // The reading chosen, when a search found it, refined over the whole text and polished:
    // done for it alone, once the languages are weighed.
    void FinishChosen()
    {
        Reading& chosen = Candidate(m_chosen);
        if (m_unreadable || Cancelled() || !chosen.best.evaluated.unfinished)
            return;
        const Hypothesis hypothesis = chosen.best.hypothesis;
        std::vector<std::uint8_t> characters = chosen.best.evaluated.characters;
        chosen.best = {};
        Consider(chosen.best, hypothesis,
                 m_search.Finish(hypothesis, std::move(characters), m_number++, *chosen.model,
                                 m_settings.effort, m_meter.get()));
    }

    // Writes the chosen explanation's entries and confidence into the result.
    void WriteResult(GuessResult& result) const
    {
        const Reading& language = Candidate(m_chosen);
        const Choice& best = language.best;
        result.language = language.language;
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
            if (entry.size() == 1 && language.givens.taken[static_cast<unsigned char>(entry[0])])
                entry.clear();
            result.table.setEntry(byte, std::move(entry));
        }
        result.margin = m_search.Margins(best.hypothesis, best.evaluated.characters, model());
        for (int local = 0; local < m_text.size(); ++local) {
            const std::uint8_t byte = m_text.bytes[local];
            result.confidence[byte] =
                std::isinf(result.margin[byte])
                    ? 1.0
                    : CalibratedConfidence(result.margin[byte], m_text.byteCounts[local],
                                           result.bitsPerCharacter);
        }
    }

    const LanguageModel& model() const { return *Candidate(m_chosen).model; }

    // `table` with the searched reading of the language, with spaces, written over the entries
    // of the bytes searched; none when the language was not searched.
    std::optional<SubstitutionTable> ReadingTable(Language language,
                                                  const SubstitutionTable& table) const
    {
        for (const Reading& reading : m_candidates) {
            const Choice& best = reading.best;
            if (reading.language != language || reading.unspaced || best.hypothesis.standard ||
                best.evaluated.characters.size() != static_cast<std::size_t>(m_text.size()))
                continue;
            SubstitutionTable read = table;
            for (int local = 0; local < m_text.size(); ++local) {
                if (!m_settings.fixed[m_text.bytes[local]])
                    read.setEntry(m_text.bytes[local],
                                  OneCharText(best.evaluated.characters[local]));
            }
            return read;
        }
        return std::nullopt;
    }

private:
    // The text read in one language: its explanations and the best so far.
    struct Reading
    {
        Language language;
        bool unspaced; // read as a text without spaces
        const LanguageModel* model;
        Givens givens;
        std::vector<Hypothesis> searches;
        Choice best;
    };

    void AddLanguage(Language language, const LanguageModel* model = nullptr, bool unspaced = false)
    {
        if (!model) {
            const LanguageModelResult& loaded =
                unspaced ? BuiltInUnspacedModel(language) : BuiltInModel(language);
            if (!loaded.model) {
                m_error = loaded.error;
                return;
            }
            model = loaded.model.get();
        }
        Givens givens = ReadGivens(m_text, m_settings, *model);
        std::vector<Hypothesis> searches = SearchHypotheses(m_text, givens, *model, m_settings);
        m_candidates.push_back(
            {language, unspaced, model, std::move(givens), std::move(searches), {}});
    }

    // The search of every byte in the readings [first, end): with several, a shorter search in
    // each over the sample first, and the one that reads it best searched in full.
    void SearchFreely(std::size_t first, std::size_t end)
    {
        std::vector<std::size_t> full;
        if (end - first > 1) {
            // The shorter searches over the sample; the one that reads it best is searched in
            // full, and the others too when it does not read well or they come close.
            std::vector<double> merits(end - first);
            std::vector<double> bits(end - first);
            std::vector<Evaluated> probes(end - first);
            for (std::size_t l = first; l < end && !Cancelled(); ++l) {
                const Reading& reading = Candidate(l);
                probes[l - first] =
                    m_search.Search(reading.searches.back(), ProbeHypothesisNumber, *reading.model,
                                    ProbeEffort * m_settings.effort, m_meter.get());
                merits[l - first] = Merit(reading.searches.back(), probes[l - first]);
                bits[l - first] =
                    BitsPerCharacter(probes[l - first].score, m_search.sampleLength());
            }
            const std::size_t best =
                std::max_element(merits.begin(), merits.end()) - merits.begin();
            // A text that reads as no language in the shorter searches (random bytes, a
            // compressed file) is given up early: they are its readings.
            if (bits[best] > GiveUpBits && m_text.length >= GiveUpLength) {
                for (std::size_t k = 0; k < probes.size(); ++k) {
                    Reading& reading = Candidate(first + k);
                    Consider(reading.best, reading.searches.back(),
                             Unfinished(std::move(probes[k].characters), *reading.model));
                }
                m_chosen = BestLanguage();
                m_unreadable = true;
                return;
            }
            for (std::size_t k = 0; k < merits.size(); ++k) {
                if (k == best || bits[best] > ProbeReadsWellBits ||
                    merits[best] - merits[k] < CloseMerit * m_search.sampleLength())
                    full.push_back(first + k);
            }
        } else {
            full.push_back(first);
        }
        for (const std::size_t l : full) {
            if (Cancelled())
                return;
            Reading& reading = Candidate(l);
            const Evaluated searched =
                m_search.Search(reading.searches.back(), m_number++, *reading.model,
                                m_settings.effort, m_meter.get());
            if (!searched.cancelled)
                Consider(reading.best, reading.searches.back(),
                         Unfinished(searched.characters, *reading.model));
        }
        m_chosen = BestLanguage();
    }

    // A search's result as the readings are weighed before one is finished.
    Evaluated Unfinished(std::vector<std::uint8_t> characters, const LanguageModel& model) const
    {
        Evaluated evaluated{std::move(characters), 0, false, true};
        evaluated.score = m_search.ScoreOf(evaluated.characters, model);
        return evaluated;
    }

    double CommonestByteShare() const
    {
        std::uint64_t most = 0;
        for (const std::uint64_t count : m_text.byteCounts)
            most = std::max(most, count);
        return m_text.length ? static_cast<double>(most) / static_cast<double>(m_text.length) : 0;
    }

    Reading& Candidate(std::size_t l) { return m_candidates[l]; }
    const Reading& Candidate(std::size_t l) const { return m_candidates[l]; }

    bool Reads(const Choice& choice) const
    {
        return BitsPerCharacter(choice.evaluated.score, m_text.length) <= ReadsAsLanguageBits;
    }

    std::size_t BestLanguage() const
    {
        std::size_t index = 0;
        for (std::size_t l = 1; l < m_candidates.size(); ++l) {
            if (m_candidates[l].best.merit > m_candidates[index].best.merit)
                index = l;
        }
        return index;
    }

    const TextNgrams& m_text;
    const GuessSettings& m_settings;
    HypothesisSearch m_search;
    std::future<BuiltInModels> m_others;
    std::vector<Reading> m_candidates;
    std::unique_ptr<WorkMeter> m_meter;
    std::string m_error;
    std::size_t m_chosen = 0;
    bool m_found = false;
    bool m_unreadable = false;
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
        result.margin[lacking[i]] = -HUGE_VAL;
    }
}

// A text that still reads as no language may give its commonest letter pairs a byte each (a
// game script's tiles). One long enough to tell, with a byte as common as a space and fewer byte
// values than random bytes have, is searched again with entries of two letters, which are kept
// when they make the whole read as the language.
constexpr std::uint64_t TwoLetterLength = 1024;
constexpr int TwoLetterMostBytes = 200;
constexpr double TwoLetterSpaceShare = 0.08;

void TryTwoLetterEntries(GuessResult& result, std::span<const std::string_view> searched,
                         const TextNgrams& text, const std::array<std::uint64_t, 256>& counts,
                         const Guess& guess, const GuessSettings& settings)
{
    if (guess.model().unspaced() || result.method == GuessMethod::StandardTable ||
        result.bitsPerCharacter <= ReadsAsLanguageBits || text.length < TwoLetterLength ||
        text.size() > TwoLetterMostBytes ||
        static_cast<double>(*std::max_element(text.byteCounts.begin(), text.byteCounts.end())) <
            TwoLetterSpaceShare * static_cast<double>(text.length))
        return;
    std::string joined;
    for (const std::string_view stretch : searched)
        joined += stretch;
    // A text that reads as no language names none: with none given, it is searched in Russian
    // and in English at once, each from its own reading. (The other reading covers the bytes
    // searched, so it is tried only when they are every byte of the input.)
    std::vector<Language> languages = {result.language};
    std::vector<SubstitutionTable> starts = {result.table};
    bool searchedAll = true;
    for (int b = 0; b < 256; ++b)
        searchedAll = searchedAll && (counts[b] == 0 || text.localOf[b] >= 0);
    for (const Language language : {Language::Russian, Language::English}) {
        if (settings.language || language == result.language || !searchedAll)
            continue;
        if (std::optional<SubstitutionTable> start = guess.ReadingTable(language, result.table)) {
            languages.push_back(language);
            starts.push_back(std::move(*start));
        }
    }
    const BuiltInModels loaded = LoadBuiltInModels(languages);
    if (!loaded.error.empty())
        return;
    std::vector<TwoLetterResult> found(languages.size());
    ParallelFor(static_cast<int>(languages.size()), static_cast<int>(languages.size()), [&](int l) {
        found[l] =
            FindTwoLetterEntries(joined, starts[l], settings.fixed, *loaded.models[l],
                                 settings.seed, settings.effort, settings.threads, settings.cancel);
    });
    // The reading that reads best, of those with pairs.
    const auto bits = [](const TwoLetterResult& r) {
        return r.pairs > 0 ? r.bitsPerCharacter : HUGE_VAL;
    };
    const std::size_t l = std::min_element(found.begin(), found.end(),
                                           [&](const TwoLetterResult& x, const TwoLetterResult& y) {
                                               return bits(x) < bits(y);
                                           }) -
                          found.begin();
    const TwoLetterResult& best = found[l];
    if (best.cancelled || bits(best) > ReadsAsLanguageBits)
        return;
    // The bytes searched are as sure as their margins say; others that the reading of another
    // language gave a new entry, not sure at all.
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (best.searched[byte] || best.table.entry(byte) == result.table.entry(byte))
            continue;
        result.margin[byte] = -HUGE_VAL;
        result.confidence[byte] = 0;
    }
    result.table = best.table;
    result.language = languages[l];
    result.method = GuessMethod::TwoLetterEntries;
    result.bitsPerCharacter = best.bitsPerCharacter;
    for (int local = 0; local < text.size(); ++local) {
        const std::uint8_t byte = text.bytes[local];
        if (!best.searched[byte])
            continue;
        result.margin[byte] = best.margin[byte];
        result.confidence[byte] =
            std::isinf(best.margin[byte])
                ? 1.0
                : CalibratedConfidence(best.margin[byte], text.byteCounts[local],
                                       best.bitsPerCharacter);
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

    const std::vector<std::string_view> searched =
        SpreadStretches(texts, MaxGuessBytes, GuessStretches);
    const TextNgrams text = CountTextNgrams(searched, MaxModelOrder);
    std::optional<TextNgrams> sample;
    if (text.length > CoarseBytes)
        sample = CountTextNgramsAs(text, SpreadStretches(searched, CoarseBytes, CoarseStretches),
                                   MaxModelOrder);
    Guess guess(text, sample ? *sample : text, settings);
    if (!guess.error().empty()) {
        result.error = guess.error();
        return result;
    }
    if (text.size() == 0) {
        result.language = settings.language.value_or(Language::Russian);
        result.method = GuessMethod::EmptyText;
        return result;
    }
    guess.TryStandardTables();
    if (!guess.Found())
        guess.SearchUpperHalf();
    if (!guess.Found())
        guess.SearchEveryByte();
    guess.ReadInOtherCyrillicLanguages();
    if (!guess.Found())
        guess.SearchWithoutSpaces();
    guess.FinishChosen();
    if (!guess.error().empty()) {
        result.error = guess.error();
        return result;
    }
    if (guess.Cancelled()) {
        result.cancelled = true;
        return result;
    }
    guess.WriteResult(result);
    GiveEveryByteACharacter(result, text, counts, guess.model(), settings);
    TryTwoLetterEntries(result, searched, text, counts, guess, settings);
    if (guess.Cancelled()) {
        result.cancelled = true;
        result.table = settings.start;
    } else if (settings.progress) {
        settings.progress(1.0);
    }
    return result;
}
