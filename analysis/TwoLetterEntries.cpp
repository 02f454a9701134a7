#include "analysis/TwoLetterEntries.h"

#include "analysis/CharacterClasses.h"
#include "analysis/ParallelFor.h"
#include "analysis/SearchRandom.h"
#include "table/CaseConversion.h"
#include "table/Decoding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The letter pairs a byte may stand for: the language's commonest, by the model.
constexpr int CandidatePairs = 80;
// The annealing reads a sample of the text at most this long; the table it finds is then
// weighed over the whole.
constexpr std::size_t SampleBytes = 2048;
// Proposals per restart and round, for each byte searched, at effort 1; and the restarts, which
// run at once. Defended by the two-letter rows of the guess-accuracy table (make bench): the
// Russian pieces of 8 KiB are found with this many, the English ones need about five times as
// many (and the time).
constexpr int MovesPerByte = 400;
constexpr int Restarts = 4;
// Rounds of restarts, each from the best of the one before, cooler by this.
constexpr int Rounds = 2;
constexpr double RoundCooling = 0.5;
// What a byte's entry of two letters costs, in thousandths of a nat: about the odds of the
// pair among the candidates and of a pair at all. Without it a letter that occurs once or twice
// can read a little better as a common pair, in any text.
constexpr Score PairCost = 10000;
// The temperature falls from this to the last, in thousandths of a nat.
constexpr double FirstTemperature = 2000;
constexpr double LastTemperature = 100;
// The characters of context each character is weighed with: the model's order less one. With
// fewer the model's lower orders, made for backing off, read a letter pair worse than the
// letters of a wrong reading.
constexpr int Context = 4;

// What a byte stands for: its characters. An empty entry stands for a character the model
// does not know, so that every byte has one and a change reaches at most `Context` bytes on.
struct Unit
{
    std::string text;
    std::vector<std::uint8_t> characters;
};

Unit UnitOf(std::string text, const LanguageModel& model)
{
    Unit unit{std::move(text), {}};
    for (const char c : unit.text)
        unit.characters.push_back(static_cast<std::uint8_t>(c));
    if (unit.characters.empty())
        unit.characters.push_back(model.unknownCharacter());
    return unit;
}

// Simulated annealing over which unit each searched byte stands for, scoring the sample's
// characters with `Context` characters of context and their case. A change of one byte's unit
// changes the score of the positions where it occurs and of the `Context` after each; the score
// of every position is kept, so a proposal scores only those.
class Annealing
{
public:
    Annealing(std::string_view sample, const LanguageModel& model, std::vector<Unit> units,
              std::vector<int> unitOf, std::vector<std::uint8_t> movable, int firstSearched)
        : m_sample(sample), m_model(&model), m_units(std::move(units)), m_unitOf(std::move(unitOf)),
          m_movable(std::move(movable)), m_firstSearched(firstSearched)
    {
        for (std::size_t i = 0; i < m_sample.size(); ++i)
            m_positions[static_cast<std::uint8_t>(m_sample[i])].push_back(static_cast<int>(i));
        m_owner.resize(m_units.size());
        m_term.resize(m_sample.size());
        m_mark.assign(m_sample.size(), 0);
        SetState(std::vector<int>(m_unitOf));
    }

    Score score() const { return m_score; }
    const std::vector<int>& unitOf() const { return m_unitOf; }

    // One run of the annealing from the present state; the best state seen is kept.
    void Run(std::uint64_t seed, int moves, double firstTemperature,
             const std::atomic<bool>* cancel)
    {
        SearchRandom random(seed);
        std::vector<int> best = m_unitOf;
        Score bestScore = m_score;
        const int otherUnits = static_cast<int>(m_units.size()) - m_firstSearched;
        for (int move = 0; move < moves; ++move) {
            if (cancel && (move & 1023) == 0 && cancel->load())
                break;
            const double temperature =
                firstTemperature *
                std::pow(LastTemperature / firstTemperature, static_cast<double>(move) / moves);
            const std::uint8_t a = m_movable[random.below(static_cast<int>(m_movable.size()))];
            int changed[2] = {a, -1};
            int units[2] = {m_unitOf[a], -1};
            if (random.below(2) == 0) {
                // Another unit of the searched bytes: one no byte has (a pair, a character given
                // up), or another byte's, which then takes this byte's.
                const int unit = m_firstSearched + random.below(otherUnits);
                const int owner = m_owner[unit];
                if (owner == a)
                    continue;
                if (owner >= 0) {
                    changed[1] = owner;
                    units[1] = m_unitOf[a];
                }
                units[0] = unit;
            } else {
                const std::uint8_t b = m_movable[random.below(static_cast<int>(m_movable.size()))];
                if (a == b)
                    continue;
                changed[1] = b;
                units[0] = m_unitOf[b];
                units[1] = m_unitOf[a];
            }
            const Score delta = Propose(changed, units);
            if (delta >= 0 || random.unit() < std::exp(static_cast<double>(delta) / temperature)) {
                Accept(changed, units);
                if (m_score > bestScore) {
                    bestScore = m_score;
                    best = m_unitOf;
                }
            }
        }
        SetState(best);
    }

    // The log of the odds of the byte's unit against every other it could take (another
    // byte's, which then takes this one's, or one no byte has), in nats, over the sample.
    double Margin(std::uint8_t a)
    {
        std::vector<double> deltas;
        for (int unit = m_firstSearched; unit < static_cast<int>(m_units.size()); ++unit) {
            const int owner = m_owner[unit];
            if (owner == a)
                continue;
            const int changed[2] = {a, owner};
            const int units[2] = {unit, owner >= 0 ? m_unitOf[a] : -1};
            deltas.push_back(static_cast<double>(Propose(changed, units)) / ScoreUnitsPerNat);
        }
        if (deltas.empty())
            return HUGE_VAL;
        const double most = *std::max_element(deltas.begin(), deltas.end());
        double sum = 0;
        for (const double delta : deltas)
            sum += std::exp(delta - most);
        return -(most + std::log(sum));
    }

    void SetState(const std::vector<int>& unitOf)
    {
        m_unitOf = unitOf;
        std::fill(m_owner.begin(), m_owner.end(), -1);
        for (int b = 0; b < 256; ++b) {
            if (m_unitOf[b] >= 0)
                m_owner[m_unitOf[b]] = b;
        }
        m_score = 0;
        for (std::size_t j = 0; j < m_sample.size(); ++j) {
            m_term[j] = Term(static_cast<int>(j));
            m_score += m_term[j];
        }
        for (const std::uint8_t b : m_movable)
            m_score -= PairCost * PairsIn(m_unitOf[b]);
    }

private:
    const Unit& UnitAt(int position) const
    {
        return m_units[m_unitOf[static_cast<std::uint8_t>(m_sample[position])]];
    }

    // The score of the characters of position j's unit, each by its symbol after the `Context`
    // symbols before it and by its case after the classes of the two characters before it.
    Score Term(int j) const
    {
        std::uint8_t before[Context];
        int have = 0;
        for (int k = j - 1; k >= 0 && have < Context; --k) {
            const std::vector<std::uint8_t>& characters = UnitAt(k).characters;
            for (int c = static_cast<int>(characters.size()) - 1; c >= 0 && have < Context; --c)
                before[have++] = characters[c];
        }
        std::uint8_t window[Context + 1];
        int n = 0;
        for (int h = have - 1; h >= 0; --h)
            window[n++] = static_cast<std::uint8_t>(m_model->symbolOf(before[h]));
        CaseClass last = have > 0 ? CaseClassOf(before[0]) : CaseClass::Start;
        CaseClass beforeLast = have > 1 ? CaseClassOf(before[1]) : CaseClass::Start;
        Score sum = 0;
        for (const std::uint8_t character : UnitAt(j).characters) {
            if (n == Context + 1) {
                std::copy(window + 1, window + n, window);
                --n;
            }
            window[n++] = static_cast<std::uint8_t>(m_model->symbolOf(character));
            sum +=
                m_model->SymbolScore(window, n) + m_model->CaseScore(character, last, beforeLast);
            beforeLast = last;
            last = CaseClassOf(character);
        }
        return sum;
    }

    // The change of the score when the bytes `changed` get `units`; the state stays as it was,
    // with the new terms kept for Accept.
    Score Propose(const int changed[2], const int units[2])
    {
        ++m_stamp;
        m_affected.clear();
        for (int k = 0; k < 2 && changed[k] >= 0; ++k) {
            for (const int i : m_positions[changed[k]]) {
                for (int j = i; j <= i + Context && j < static_cast<int>(m_sample.size()); ++j) {
                    if (m_mark[j] != m_stamp) {
                        m_mark[j] = m_stamp;
                        m_affected.push_back(j);
                    }
                }
            }
        }
        const int old[2] = {m_unitOf[changed[0]], changed[1] >= 0 ? m_unitOf[changed[1]] : -1};
        for (int k = 0; k < 2 && changed[k] >= 0; ++k)
            m_unitOf[changed[k]] = units[k];
        Score delta = 0;
        for (int k = 0; k < 2 && changed[k] >= 0; ++k)
            delta += PairCost * (PairsIn(old[k]) - PairsIn(units[k]));
        m_newTerms.resize(m_affected.size());
        for (std::size_t k = 0; k < m_affected.size(); ++k) {
            m_newTerms[k] = Term(m_affected[k]);
            delta += m_newTerms[k] - m_term[m_affected[k]];
        }
        for (int k = 0; k < 2 && changed[k] >= 0; ++k)
            m_unitOf[changed[k]] = old[k];
        return delta;
    }

    int PairsIn(int unit) const { return m_units[unit].characters.size() == 2 ? 1 : 0; }

    void Accept(const int changed[2], const int units[2])
    {
        for (int k = 0; k < 2 && changed[k] >= 0; ++k)
            m_score += PairCost * (PairsIn(m_unitOf[changed[k]]) - PairsIn(units[k]));
        for (int k = 0; k < 2 && changed[k] >= 0; ++k)
            m_owner[m_unitOf[changed[k]]] = -1;
        for (int k = 0; k < 2 && changed[k] >= 0; ++k) {
            m_unitOf[changed[k]] = units[k];
            m_owner[units[k]] = changed[k];
        }
        for (std::size_t k = 0; k < m_affected.size(); ++k) {
            m_score += m_newTerms[k] - m_term[m_affected[k]];
            m_term[m_affected[k]] = m_newTerms[k];
        }
    }

    std::string_view m_sample;
    const LanguageModel* m_model;
    std::vector<Unit> m_units;
    std::vector<int> m_unitOf; // by byte; -1 for bytes that do not occur
    std::vector<int> m_owner;  // by unit; -1 for none
    std::vector<std::uint8_t> m_movable;
    int m_firstSearched;
    std::array<std::vector<int>, 256> m_positions;
    std::vector<Score> m_term;
    std::vector<std::uint32_t> m_mark;
    std::uint32_t m_stamp = 0;
    std::vector<int> m_affected;
    std::vector<Score> m_newTerms;
    Score m_score = 0;
};

} // namespace

std::vector<std::string> CommonLetterPairs(const LanguageModel& model, int count)
{
    std::vector<std::uint8_t> letters;
    for (int c = 1; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        if (IsLetter1251(code) && ToLower1251(code) == code && model.symbolOf(code) != 0 &&
            model.frequency(code) > 0)
            letters.push_back(code);
    }
    std::vector<std::pair<double, std::string>> pairs;
    for (const std::uint8_t a : letters) {
        for (const std::uint8_t b : letters) {
            const std::uint8_t symbols[2] = {static_cast<std::uint8_t>(model.symbolOf(a)),
                                             static_cast<std::uint8_t>(model.symbolOf(b))};
            const double p = model.frequency(a) * std::exp(model.SymbolScore(symbols, 2) /
                                                           static_cast<double>(ScoreUnitsPerNat));
            pairs.emplace_back(p, std::string{static_cast<char>(a), static_cast<char>(b)});
        }
    }
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(count), pairs.size());
    std::partial_sort(pairs.begin(), pairs.begin() + kept, pairs.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::string> common;
    for (std::size_t i = 0; i < kept; ++i)
        common.push_back(pairs[i].second);
    return common;
}

TwoLetterResult FindTwoLetterEntries(std::string_view text, const SubstitutionTable& start,
                                     const std::bitset<SubstitutionTable::Size>& fixed,
                                     const LanguageModel& model, std::uint64_t seed, double effort,
                                     int threads, const std::atomic<bool>* cancel)
{
    TwoLetterResult result{start, 0, 0, 0, {}, {}, false};
    const std::string_view sample = text.substr(0, SampleBytes);
    std::array<bool, 256> inSample{}, inText{};
    for (const char c : sample)
        inSample[static_cast<std::uint8_t>(c)] = true;
    for (const char c : text)
        inText[static_cast<std::uint8_t>(c)] = true;

    // The units: the entries of the bytes of the sample that stay as they are, then those of
    // the bytes searched, then the units no byte has: the characters that neither a byte of the
    // text nor a given entry has, and the pairs. A searched byte may take any unit from the
    // first searched byte's on.
    const auto isSearched = [&](int b) {
        return inSample[b] && !fixed[b] && start.entry(static_cast<std::uint8_t>(b)).size() == 1;
    };
    std::array<bool, 256> characterTaken{};
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = start.entry(static_cast<std::uint8_t>(b));
        if ((inText[b] || fixed[b]) && entry.size() == 1)
            characterTaken[static_cast<std::uint8_t>(entry[0])] = true;
    }
    std::vector<Unit> units;
    std::vector<int> unitOf(256, -1);
    std::vector<std::uint8_t> searched;
    for (const bool searching : {false, true}) {
        for (int b = 0; b < 256; ++b) {
            if (!inSample[b] || isSearched(b) != searching)
                continue;
            unitOf[b] = static_cast<int>(units.size());
            units.push_back(UnitOf(start.entry(static_cast<std::uint8_t>(b)), model));
            if (searching)
                searched.push_back(static_cast<std::uint8_t>(b));
        }
    }
    if (searched.size() < 2)
        return result;
    const int firstSearched = unitOf[searched.front()];
    for (int c = 1; c < 256; ++c) {
        if (!characterTaken[c] && model.symbolOf(static_cast<std::uint8_t>(c)) != 0)
            units.push_back(UnitOf(std::string(1, static_cast<char>(c)), model));
    }
    for (std::string& pair : CommonLetterPairs(model, CandidatePairs))
        units.push_back(UnitOf(std::move(pair), model));

    // The restarts run on threads of their own, each from the table it was given; the best
    // reading of the sample is weighed over the whole text.
    const Annealing first(sample, model, units, unitOf, searched, firstSearched);
    const int moves =
        static_cast<int>(effort * MovesPerByte * static_cast<double>(searched.size()));
    std::vector<Annealing> runs(Restarts, first);
    auto best = runs.begin();
    double temperature = FirstTemperature;
    for (int round = 0; round < Rounds; ++round) {
        const Annealing from = *best;
        std::fill(runs.begin(), runs.end(), from);
        ParallelFor(Restarts, threads > 0 ? threads : DefaultThreadCount(), [&](int restart) {
            const std::uint64_t run =
                (seed * Rounds + static_cast<std::uint64_t>(round)) * Restarts +
                static_cast<std::uint64_t>(restart);
            runs[restart].Run(run, moves, temperature, cancel);
        });
        if (cancel && cancel->load()) {
            result.cancelled = true;
            return result;
        }
        best =
            std::max_element(runs.begin(), runs.end(), [](const Annealing& x, const Annealing& y) {
                return x.score() < y.score();
            });
        temperature *= RoundCooling;
    }

    SubstitutionTable found = start;
    int pairs = 0;
    for (const std::uint8_t b : searched) {
        const std::string& entry = units[best->unitOf()[b]].text;
        found.setEntry(b, entry);
        pairs += entry.size() == 2;
    }
    if (pairs == 0)
        return result;
    const std::string decoded = Decode(text, found);
    const Score score = model.ScoreText(decoded);
    const Score gain = score - model.ScoreText(Decode(text, start)) - PairCost * pairs;
    if (gain > 0) {
        result.table = std::move(found);
        result.pairs = pairs;
        result.gain = gain;
        result.bitsPerCharacter = BitsPerCharacter(score, decoded.size());
        for (const std::uint8_t b : searched) {
            result.searched[b] = true;
            result.margin[b] = best->Margin(b);
        }
    }
    return result;
}
