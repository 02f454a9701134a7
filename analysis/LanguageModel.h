#pragma once

#include "analysis/ModelFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Log-probabilities are whole numbers of thousandths of a nat, so that sums are exact and a
// search gives the same result whatever order it adds them in.
inline constexpr int ScoreUnitsPerNat = 1000;
using Score = std::int64_t;

// A decoding that scores this many bits per character or fewer reads as the language: real text
// scores 2 to 4 under its model (documentation lowest, stories highest), a wrong code page or a
// scrambled text 6 or more.
inline constexpr double ReadsAsLanguageBits = 5.0;

// A character 4-gram model with interpolated modified Kneser-Ney smoothing, over Windows-1251
// characters. Characters the training text never had, or had only a few times in a million,
// share one index, 0; the others have the indices 1 to alphabetSize() - 1 in the order of
// their codes. The tables hold every
// log-probability ready to look up: dense ones for up to three characters, a hash table of the
// four-grams the training text had.
class LanguageModel
{
public:
    const std::string& language() const { return m_language; }
    int alphabetSize() const { return m_width; }
    int indexOf(std::uint8_t character) const { return m_index[character]; }
    // How often a character occurred in training, as a share of all characters.
    double frequency(std::uint8_t character) const { return m_frequency[character]; }
    // A character without an index of its own, to stand for text the model cannot score as
    // it is (an entry of several characters, or none): the first such code.
    std::uint8_t unknownCharacter() const;

    // log P(a), log P(b | a), log P(c | a b) and log P(d | a b c), by index.
    std::int32_t unigram(int a) const { return m_unigram[a]; }
    std::int32_t bigram(int a, int b) const { return m_bigram[a * m_width + b]; }
    std::int32_t trigram(int a, int b, int c) const
    {
        return m_trigram[(a * m_width + b) * m_width + c];
    }
    std::int32_t fourGram(int a, int b, int c, int d) const;

    // The score of a whole text, by characters: the first three scored with what context
    // they have.
    Score ScoreText(std::string_view text) const;

private:
    friend struct LanguageModelBuilder;
    LanguageModel() = default;

    std::string m_language;
    int m_width = 1;
    std::array<std::uint8_t, 256> m_index{};
    std::array<double, 256> m_frequency{};
    std::vector<std::int32_t> m_unigram;
    std::vector<std::int32_t> m_bigram;
    std::vector<std::int16_t> m_trigram;
    std::vector<std::int16_t> m_backoff; // log of the weight that a seen context gives to P3
    // Key and score side by side, so that a look-up that finds its four-gram reads one line.
    struct FourGramSlot
    {
        std::uint32_t key = 0; // 0: an empty slot
        std::int32_t score = 0;
    };
    std::vector<FourGramSlot> m_fourGrams;
    int m_hashShift = 32;
};

// A score over `length` characters as bits per character; 0 for no characters.
double BitsPerCharacter(Score score, std::uint64_t length);

struct LanguageModelResult
{
    std::shared_ptr<const LanguageModel> model;
    std::string error; // empty when the model was made
};

// The model of a model file's counts; `threads` share the work of filling the tables.
std::shared_ptr<const LanguageModel> BuildLanguageModel(const FourGramCounts& counts,
                                                        int threads = 0);

// Reads a model file (ReadModelFile) and builds its model.
LanguageModelResult LoadLanguageModel(std::string_view fileBytes, int threads = 0);
