/*
 * Checks the language models from four-gram counts to scores. Most tests count a small training
 * text, build a model from the counts and compare probabilities or text scores; one damages a
 * written model file and loads it. The last test uses the built-in models instead and compares how
 * they score Russian and English.
 */
#include "analysis/LanguageModel.h"
#include "analysis/BuiltInModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Four-gram counts of a text, as the model builder makes them.
FourGramCounts CountsOf(const std::string& text)
{
    // The ordered map gives each key once and in ascending order, the order in which they go into
    // the result.
    std::map<std::uint32_t, std::uint32_t> counts;
    // i is the last character of the four, so a text shorter than four bytes gives no keys.
    for (std::size_t i = 3; i < text.size(); ++i) {
        std::uint32_t key = 0;
        // The first character ends up in the highest byte: "the " becomes 0x74686520.
        for (std::size_t k = i - 3; k <= i; ++k)
            key = (key << 8) | static_cast<unsigned char>(text[k]);
        ++counts[key];
    }
    FourGramCounts result;
    result.language = "xx";
    for (const auto& [key, count] : counts) {
        result.keys.push_back(key);
        result.counts.push_back(count);
    }
    return result;
}

// Undoes the scaling of a score, which is a natural logarithm times ScoreUnitsPerNat: a score of 0
// is probability 1.
double Probability(std::int32_t score)
{
    return std::exp(static_cast<double>(score) / ScoreUnitsPerNat);
}

const std::string Training = "the cat sat on the mat. the dog sat on the log. a cat and a dog.\n"
                             "the cat ran to the dog, and the dog ran to the cat.\n";

// Each conditional distribution sums to one over the 256 characters, for seen and unseen
// contexts alike: smoothing moved probability around without making or losing any, and the
// characters that share index 0 each have their share.
TEST(LanguageModel, DistributionsSumToOne)
{
    const auto model = BuildLanguageModel(CountsOf(Training), 2);
    const int t = model->indexOf('t'), h = model->indexOf('h'), e = model->indexOf('e');
    const int x = model->indexOf('#'); // a character the text never had
    ASSERT_EQ(x, 0);
    // In turn: a context from the training text, one that ends in an unknown character, one of
    // unknown characters only, and one of known letters that never stand in this order there.
    const std::vector<std::array<int, 3>> contexts = {{t, h, e}, {h, e, x}, {x, x, x}, {e, t, h}};
    for (const auto& [a, b, c] : contexts) {
        double sum4 = 0, sum3 = 0, sum2 = 0, sum1 = 0;
        // Runs over characters and not over indices: the characters that share index 0 must each
        // add their probability, and a loop over indices would add it once.
        for (int character = 0; character < 256; ++character) {
            const int d = model->indexOf(static_cast<std::uint8_t>(character));
            sum4 += Probability(model->fourGram(a, b, c, d));
            sum3 += Probability(model->trigram(b, c, d));
            sum2 += Probability(model->bigram(c, d));
            sum1 += Probability(model->unigram(d));
        }
        EXPECT_NEAR(sum4, 1.0, 0.01);
        EXPECT_NEAR(sum3, 1.0, 0.01);
        EXPECT_NEAR(sum2, 1.0, 0.01);
        EXPECT_NEAR(sum1, 1.0, 0.01);
    }
}

// After " th" the training text has "e" but never "o". The second pair of texts differs only in
// the order of letters, each word being written backwards, so single-letter frequencies cannot
// decide the result.
TEST(LanguageModel, PrefersWhatItWasTrainedOn)
{
    const auto model = BuildLanguageModel(CountsOf(Training), 1);
    EXPECT_GT(model->fourGram(model->indexOf(' '), model->indexOf('t'), model->indexOf('h'),
                              model->indexOf('e')),
              model->fourGram(model->indexOf(' '), model->indexOf('t'), model->indexOf('h'),
                              model->indexOf('o')));
    EXPECT_GT(model->ScoreText("the dog sat on the cat."),
              model->ScoreText("eht god tas no eht tac."));
}

// Scores have to be exactly equal, not merely close, and "zzz qqq" covers letters the training
// text lacks.
TEST(LanguageModel, TablesDoNotDependOnTheThreadCount)
{
    const auto one = BuildLanguageModel(CountsOf(Training), 1);
    const auto many = BuildLanguageModel(CountsOf(Training), 7);
    for (const char* text : {"the cat", "a dog ran.", "zzz qqq"})
        EXPECT_EQ(one->ScoreText(text), many->ScoreText(text));
}

TEST(LanguageModel, LoadingRefusesACorruptFile)
{
    std::string file = WriteModelFile(CountsOf(Training));
    // A single flipped bit has to leave the model null and the reason in the error.
    file[10] ^= 1;
    const LanguageModelResult loaded = LoadLanguageModel(file);
    EXPECT_EQ(loaded.model, nullptr);
    EXPECT_NE(loaded.error.find("damaged"), std::string::npos) << loaded.error;
}

// The committed models load, and each reads its own language better than the other one (the
// Russian model has some English mixed in), and far better than the same letters shuffled.
TEST(BuiltInModels, EachReadsItsOwnLanguageBest)
{
    // Russian text as Windows-1251 bytes, where 0xC0-0xFF are letters.
    const std::string russian = "\xDD\xF2\xEE \xEF\xF0\xEE\xF1\xF2\xEE\xE9 \xF2\xE5\xEA\xF1\xF2 "
                                "\xED\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC \xFF\xE7\xFB\xEA\xE5.";
    const std::string english =
        "When the weather turned, they walked back to the village through the fields, talking "
        "about the harvest and whether the old bridge would hold for another winter.";
    const auto& ru = BuiltInModel(Language::Russian);
    const auto& en = BuiltInModel(Language::English);
    // The models are dereferenced from here on, so a failed load must end the test with its error.
    ASSERT_TRUE(ru.model) << ru.error;
    ASSERT_TRUE(en.model) << en.error;
    EXPECT_EQ(ru.model->language(), "ru");
    EXPECT_EQ(en.model->language(), "en");
    // The margins are in nats. 50 nats is a factor of e^50 in probability; the 5 asked for English
    // below is still a factor of about 148.
    EXPECT_GT(ru.model->ScoreText(russian), en.model->ScoreText(russian) + 50 * ScoreUnitsPerNat);
    EXPECT_GT(en.model->ScoreText(english), ru.model->ScoreText(english) + 5 * ScoreUnitsPerNat);
    std::string shuffled = russian;
    // Shuffling keeps the same bytes, so only their order can lower the score. The fixed seed
    // keeps the order the same from run to run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    EXPECT_GT(ru.model->ScoreText(russian), ru.model->ScoreText(shuffled) + 50 * ScoreUnitsPerNat);
}

} // namespace
