#include "AnalysisTexts.h"

#include "analysis/CodePageDetection.h"
#include "analysis/StandardTables.h"
#include "table/Decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

CodePageDetection Detect(std::string_view text)
{
    return DetectCodePage({&text, 1});
}

// 250 bytes are enough to name each code page, from any part of the text.
TEST(CodePageDetection, NamesEachCodePageFrom250Bytes)
{
    const std::string& prose = RussianProse();
    for (const StandardTable& standard : StandardTables()) {
        const bool layout =
            standard.name.starts_with("QWERTY") || standard.name.starts_with("qwerty");
        if (layout)
            continue;
        for (std::size_t start = 0; start + 250 <= prose.size(); start += 400) {
            const CodePageDetection detection = Detect(
                Encoded(Encodable(prose.substr(start, 250), standard.table), standard.table));
            ASSERT_TRUE(detection.error.empty()) << detection.error;
            if (standard.name == "KOI8-U") {
                // The Russian letters are where KOI8-R has them: both decode the text alike.
                EXPECT_EQ(detection.name, "KOI8-R");
                EXPECT_NE(std::find(detection.alike.begin(), detection.alike.end(), "KOI8-U"),
                          detection.alike.end());
            } else {
                EXPECT_EQ(detection.name, standard.name) << "from byte " << start;
            }
            // Mac Cyrillic has the small letters but for я where Windows-1251 has them, so
            // these two differ least: still by tens of bits over 250 characters.
            EXPECT_GT(detection.margin, 0.1) << standard.name;
        }
    }
}

// The tables listed alike are exactly the others that decode the text as the best one does, in
// the order of their scores; the margin is that of the best one that decodes it differently.
TEST(CodePageDetection, ListsExactlyTheTablesThatDecodeAlike)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"English prose", EnglishProse()},
        {"digits and signs", "1251, 866 - 20.24; (1/2)\n"},
        {"300 bytes of Russian prose",
         Encoded(Encodable(RussianProse(), StandardTables()[0].table), StandardTables()[0].table)
             .substr(0, 300)},
    };
    for (const StandardTable& standard : StandardTables())
        cases.emplace_back("Russian prose in " + standard.name,
                           Encoded(Encodable(RussianProse(), standard.table), standard.table));
    const auto tableNamed = [](const std::string& name) -> const SubstitutionTable& {
        for (const StandardTable& standard : StandardTables()) {
            if (standard.name == name)
                return standard.table;
        }
        throw std::invalid_argument("no standard table " + name);
    };
    for (const auto& [name, text] : cases) {
        const CodePageDetection detection = Detect(text);
        ASSERT_TRUE(detection.error.empty()) << detection.error;
        ASSERT_FALSE(detection.scores.empty()) << name;
        const std::string best = Decode(text, tableNamed(detection.scores.front().name));
        std::vector<std::string> alike;
        double margin = HUGE_VAL;
        for (std::size_t k = 1; k < detection.scores.size(); ++k) {
            const CodePageScore& score = detection.scores[k];
            if (Decode(text, tableNamed(score.name)) == best)
                alike.push_back(score.name);
            else if (margin == HUGE_VAL)
                margin = score.bitsPerCharacter - detection.bitsPerCharacter;
        }
        EXPECT_EQ(detection.alike, alike) << name;
        EXPECT_EQ(detection.margin, margin) << name;
    }
}

// A KOI-7 text (capitals on the Latin small letters' codes) reads through a layout preset.
TEST(CodePageDetection, NamesALayoutPreset)
{
    const StandardTable& capitals = StandardTables()[StandardTables().size() - 2];
    std::string upper;
    for (const char c : RussianProse().substr(0, 400))
        upper += static_cast<unsigned char>(c) >= 0xE0 ? static_cast<char>(c - 0x20) : c;
    const CodePageDetection detection =
        Detect(Encoded(Encodable(upper, capitals.table), capitals.table));
    EXPECT_TRUE(detection.name.starts_with("QWERTY") || detection.name.starts_with("qwerty"))
        << detection.name;
}

TEST(CodePageDetection, NoneForAScrambledText)
{
    const CodePageDetection detection =
        Detect(Scrambled(RussianProse().substr(0, 400), RandomPermutation(5)));
    EXPECT_EQ(detection.name, "none");
    EXPECT_GT(detection.bitsPerCharacter, ReadsAsLanguageBits);
}

TEST(CodePageDetection, PlainEnglishIsWindows1251AndEveryPageAlike)
{
    const CodePageDetection detection = Detect(EnglishProse().substr(0, 300));
    EXPECT_EQ(detection.name, "Windows-1251");
    EXPECT_EQ(detection.scores.front().language, Language::English);
    EXPECT_NE(std::find(detection.alike.begin(), detection.alike.end(), "KOI8-R"),
              detection.alike.end());
}

} // namespace
