#include "AnalysisTexts.h"

#include "analysis/CodePageDetection.h"
#include "analysis/StandardTables.h"

#include <gtest/gtest.h>

#include <algorithm>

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
