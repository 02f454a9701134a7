#pragma once

#include "analysis/CharacterClasses.h"
#include "analysis/ModelFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Log-probabilities are whole numbers of thousandths of a nat, so that sums are exact and a
// search gives the same result whatever order it adds them in.
inline constexpr int ScoreUnitsPerNat = 1000;
using Score = std::int64_t;

// A decoding that scores this many bits per character or fewer reads as the language: real text
// scores 2 to 4 under its model (documentation lowest, stories highest), a wrong code page or a
// scrambled text 6 or more.
inline constexpr double ReadsAsLanguageBits = 5.0;

// A character model of a language in two channels: an n-gram model with interpolated modified
// Kneser-Ney smoothing over the characters with every letter in small letters (its symbols),
// and a model of each letter's case given its symbol and the classes of the two characters
// before it. So a capital is known by the company its small letter keeps.
//
// Symbols are numbered 1 to symbolCount() - 1 in the order of their small letters' codes;
// characters the training text had only a few times in a million (and in a letters-only model,
// everything but letters) share symbol 0. The tables hold every log-probability ready to look
// up: dense ones for up to three symbols, hash tables of the longer n-grams the training text
// had.
class LanguageModel
{
public:
    const std::string& language() const { return m_language; }
    int order() const { return m_order; }
    // A model of text with its spaces, tabs and line breaks left out and its letters in small
    // letters: for texts written without them (a classical cryptogram).
    bool unspaced() const { return m_unspaced; }
    int symbolCount() const { return m_width; }
    int symbolOf(std::uint8_t character) const { return m_symbol[character]; }
    // How often a character occurred in training, as a share of all characters (in a
    // letters-only model, of all letters, each counted in small letters).
    double frequency(std::uint8_t character) const { return m_frequency[character]; }
    // A character without a symbol of its own, to stand for text the model cannot score as
    // it is (an entry of several characters, or none): the first such code.
    std::uint8_t unknownCharacter() const;

    // log P(last symbol | the symbols before it), for 1 to order() symbols, first to last.
    std::int32_t SymbolScore(const std::uint8_t* symbols, int count) const;
    // Asks the memory for what SymbolScore of these symbols will read first, so that the
    // look-ups of many n-grams overlap instead of waiting one by one.
    void PrefetchSymbolScore(const std::uint8_t* symbols, int count) const;
    // log P(the character's case | its symbol and the classes of the two characters before);
    // 0 for a character without case, and in a letters-only model.
    std::int32_t CaseScore(std::uint8_t character, CaseClass before, CaseClass beforeThat) const
    {
        if (m_unspaced || !IsLetter1251(character))
            return 0;
        const std::size_t at = (static_cast<std::size_t>(m_symbol[character]) * CaseClassCount +
                                static_cast<std::size_t>(before)) *
                                   CaseClassCount +
                               static_cast<std::size_t>(beforeThat);
        return m_case[2 * at + (IsCapital1251(character) ? 1 : 0)];
    }

    // The score of a whole text, by characters: the first ones scored with what context they
    // have. A letters-only model scores the text's letters alone.
    Score ScoreText(std::string_view text) const;

private:
    friend struct LanguageModelBuilder;
    LanguageModel() = default;

    // Longer n-grams by key (the symbols as digits of base symbolCount(), plus one so that 0
    // marks an empty slot), each with a 16-bit value, packed in one word: an open hash table.
    struct GramTable
    {
        std::vector<std::uint64_t> entries;
        // One bit per hash value, set for the keys the table has: most look-ups of a search are
        // of n-grams no text has, and end at the filter, which stays in the caches.
        std::vector<std::uint64_t> filter;
        int shift = 64;
        int filterShift = 64;
        void Reserve(std::size_t count);
        void Insert(std::uint64_t key, std::int16_t value);
        // The value of the key; `otherwise` when the table does not have it.
        std::int32_t Find(std::uint64_t key, std::int32_t otherwise) const;
        void Prefetch(std::uint64_t key) const;
    };
    std::uint64_t KeyOf(const std::uint8_t* symbols, int count) const;

    std::string m_language;
    int m_order = 3;
    bool m_unspaced = false;
    int m_width = 1;
    std::array<std::uint8_t, 256> m_symbol{};
    std::array<double, 256> m_frequency{};
    std::vector<std::int32_t> m_unigram;
    std::vector<std::int32_t> m_bigram;
    std::vector<std::int16_t> m_trigram;
    std::vector<std::int16_t> m_trigramBackoff; // for four-grams, by their first three symbols
    // For orders 4 and up: the log-probabilities of the n-grams the training text had, and the
    // log of the weight that each n-gram, as the context of a longer one, gives the
    // probability of the shorter one after it.
    std::array<GramTable, MaxModelOrder + 1> m_scores;
    std::array<GramTable, MaxModelOrder + 1> m_backoffs;
    std::vector<std::int16_t> m_case; // small, capital per symbol and classes
};

struct LanguageModelResult
{
    std::shared_ptr<const LanguageModel> model;
    std::string error; // empty when the model was made
};

// The model of a model file's counts; `threads` share the work of filling the tables.
std::shared_ptr<const LanguageModel> BuildLanguageModel(const ModelCounts& counts, int threads = 0);

// Reads a model file (ReadModelFile) and builds its model.
LanguageModelResult LoadLanguageModel(std::string_view fileBytes, int threads = 0);

// A score over `length` characters as bits per character; 0 for no characters.
double BitsPerCharacter(Score score, std::uint64_t length);
