#include "analysis/LanguageModel.h"
#include "analysis/BuiltInModels.h"
#include "analysis/ModelCounting.h"
#include "table/CaseConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

const std::string Training = "The cat sat on the mat. The dog sat on the log. A cat and a dog.\n"
                             "the cat ran to the dog, and the dog ran to the cat. Then the cat "
                             "slept.\nTHE END.\n";

ModelCounts CountsOf(const std::string& text, int order, bool unspaced = false)
{
    ModelCounter counter(order, unspaced);
    counter.Count(text);
    return counter.Counts("xx", 1);
}

// P(c | the text before it), from the scores of the text with and without it.
double Probability(const LanguageModel& model, const std::string& before, std::uint8_t c)
{
    const Score gain = model.ScoreText(before + static_cast<char>(c)) - model.ScoreText(before);
    return std::exp(static_cast<double>(gain) / ScoreUnitsPerNat);
}

// Each conditional distribution sums to one over the 256 characters, for seen and unseen
// contexts alike and at every length of context: smoothing moved probability around without
// making or losing any, the characters that share a symbol each have their share, and a
// letter's two cases share their symbol's probability.
TEST(LanguageModel, DistributionsSumToOne)
{
    for (const int order : {3, 4, 5, 6}) {
        const auto model = BuildLanguageModel(CountsOf(Training, order), 2);
        for (const std::string before :
             {"", "T", "the c", "The cat s", ". A c", "#~@ ", "zzz q", "THE E", "dog.\n"}) {
            double sum = 0;
            for (int c = 0; c < 256; ++c)
                sum += Probability(*model, before, static_cast<std::uint8_t>(c));
            EXPECT_NEAR(sum, 1.0, 0.01) << "order " << order << " after '" << before << "'";
        }
    }
}

// A model of text without spaces passes over spaces, tabs and line breaks, reads letters in
// small letters, and its distribution over the rest sums to one.
TEST(LanguageModel, UnspacedModelPassesOverSpaces)
{
    const auto model = BuildLanguageModel(CountsOf(Training, 5, true), 1);
    EXPECT_TRUE(model->unspaced());
    EXPECT_EQ(model->ScoreText("the cat sat."), model->ScoreText("THEC\tAT\r\nSAT."));
    for (const std::string before : {"", "thec", "dogsa", "qqq", "log."}) {
        double sum = 0;
        for (int c = 0; c < 256; ++c) {
            const auto code = static_cast<std::uint8_t>(c);
            if (!IsWhitespace1251(code) && ToLower1251(code) == code)
                sum += Probability(*model, before, code);
        }
        EXPECT_NEAR(sum, 1.0, 0.01) << before;
    }
}

TEST(LanguageModel, PrefersWhatItWasTrainedOn)
{
    const auto model = BuildLanguageModel(CountsOf(Training, 5), 1);
    EXPECT_GT(model->ScoreText("the dog sat on the cat."),
              model->ScoreText("eht god tas no eht tac."));
    EXPECT_GT(Probability(*model, "on th", 'e'), Probability(*model, "on th", 'o'));
}

// Case is a channel of its own: a word the training text had only in small letters is read as
// well in capitals, less only the price of its case, and a capital where sentences start costs
// less than one inside a word.
TEST(LanguageModel, KnowsACapitalByItsSmallLetter)
{
    const auto model = BuildLanguageModel(CountsOf(Training, 5), 1);
    const Score small = model->ScoreText("the cat slept on the log.");
    const Score capitals = model->ScoreText("THE CAT SLEPT ON THE LOG.");
    const Score shuffled = model->ScoreText("tle hat spelt no eth gol.");
    EXPECT_GT(capitals, shuffled);
    EXPECT_LT(small - capitals, (small - shuffled) / 2);
    EXPECT_GT(model->ScoreText("The dog. Then"), model->ScoreText("The dog. tHen"));
}

TEST(LanguageModel, TablesDoNotDependOnTheThreadCount)
{
    const auto one = BuildLanguageModel(CountsOf(Training, 5), 1);
    const auto many = BuildLanguageModel(CountsOf(Training, 5), 7);
    for (const char* text : {"the cat", "a dog ran.", "zzz qqq", "The End"})
        EXPECT_EQ(one->ScoreText(text), many->ScoreText(text));
}

TEST(LanguageModel, LoadingRefusesACorruptFile)
{
    std::string file = WriteModelFile(CountsOf(Training, 5));
    file[10] ^= 1;
    const LanguageModelResult loaded = LoadLanguageModel(file);
    EXPECT_EQ(loaded.model, nullptr);
    EXPECT_NE(loaded.error.find("damaged"), std::string::npos) << loaded.error;
}

// Sentences of each language in Windows-1251, for the built-in models.
struct Sample
{
    Language language;
    const char* text;
};

const Sample Samples[] = {
    {Language::Russian, "\xDD\xF2\xEE \xEF\xF0\xEE\xF1\xF2\xEE\xE9 \xF2\xE5\xEA\xF1\xF2 \xED"
                        "\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC \xFF\xE7\xFB\xEA\xE5, \xE8 \xEE"
                        "\xED \xF7\xE8\xF2\xE0\xE5\xF2\xF1\xFF \xEB\xE5\xE3\xEA\xEE."},
    {Language::English, "When the weather turned, they walked back to the village through the "
                        "fields, talking about the harvest."},
    // "Це простий текст українською мовою, і він читається легко."
    {Language::Ukrainian, "\xD6\xE5 \xEF\xF0\xEE\xF1\xF2\xE8\xE9 \xF2\xE5\xEA\xF1\xF2 \xF3\xEA"
                          "\xF0\xE0\xBF\xED\xF1\xFC\xEA\xEE\xFE \xEC\xEE\xE2\xEE\xFE, \xB3 "
                          "\xE2\xB3\xED \xF7\xE8\xF2\xE0\xBA\xF2\xFC\xF1\xFF \xEB\xE5\xE3\xEA"
                          "\xEE."},
    // "Гэта просты тэкст па-беларуску, і ён чытаецца лёгка."
    {Language::Belarusian, "\xC3\xFD\xF2\xE0 \xEF\xF0\xEE\xF1\xF2\xFB \xF2\xFD\xEA\xF1\xF2 "
                           "\xEF\xE0-\xE1\xE5\xEB\xE0\xF0\xF3\xF1\xEA\xF3, \xB3 \xB8\xED \xF7"
                           "\xFB\xF2\xE0\xE5\xF6\xF6\xE0 \xEB\xB8\xE3\xEA\xE0."},
    // "Това е прост текст на български език и се чете лесно."
    {Language::Bulgarian, "\xD2\xEE\xE2\xE0 \xE5 \xEF\xF0\xEE\xF1\xF2 \xF2\xE5\xEA\xF1\xF2 "
                          "\xED\xE0 \xE1\xFA\xEB\xE3\xE0\xF0\xF1\xEA\xE8 \xE5\xE7\xE8\xEA \xE8 "
                          "\xF1\xE5 \xF7\xE5\xF2\xE5 \xEB\xE5\xF1\xED\xEE."},
    // "Ово је једноставан текст на српском језику и лако се чита."
    {Language::Serbian, "\xCE\xE2\xEE \xBC\xE5 \xBC\xE5\xE4\xED\xEE\xF1\xF2\xE0\xE2\xE0\xED "
                        "\xF2\xE5\xEA\xF1\xF2 \xED\xE0 \xF1\xF0\xEF\xF1\xEA\xEE\xEC \xBC\xE5"
                        "\xE7\xE8\xEA\xF3 \xE8 \xEB\xE0\xEA\xEE \xF1\xE5 \xF7\xE8\xF2\xE0."},
    // "Ова е едноставен текст на македонски јазик и лесно се чита."
    {Language::Macedonian, "\xCE\xE2\xE0 \xE5 \xE5\xE4\xED\xEE\xF1\xF2\xE0\xE2\xE5\xED \xF2"
                           "\xE5\xEA\xF1\xF2 \xED\xE0 \xEC\xE0\xEA\xE5\xE4\xEE\xED\xF1\xEA\xE8 "
                           "\xBC\xE0\xE7\xE8\xEA \xE8 \xEB\xE5\xF1\xED\xEE \xF1\xE5 \xF7\xE8\xF2"
                           "\xE0."},
};

// The committed models load, and each reads its own language better than every other model,
// and far better than the same letters shuffled; each language has a model of its text without
// spaces.
TEST(BuiltInModels, EachReadsItsOwnLanguageBest)
{
    for (const Sample& sample : Samples) {
        const std::string text = sample.text;
        const LanguageModelResult& own = BuiltInModel(sample.language);
        ASSERT_TRUE(own.model) << own.error;
        EXPECT_EQ(own.model->language(), LanguageCode(sample.language));
        for (const Language other : Languages) {
            if (other == sample.language)
                continue;
            EXPECT_GT(own.model->ScoreText(text), BuiltInModel(other).model->ScoreText(text))
                << LanguageCode(sample.language) << " against " << LanguageCode(other);
        }
        std::string shuffled = text;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
        EXPECT_GT(own.model->ScoreText(text),
                  own.model->ScoreText(shuffled) + 50 * ScoreUnitsPerNat);
        const LanguageModelResult& unspaced = BuiltInUnspacedModel(sample.language);
        ASSERT_TRUE(unspaced.model) << unspaced.error;
        EXPECT_TRUE(unspaced.model->unspaced());
    }
}

} // namespace
