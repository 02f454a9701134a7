/*
 * Checks where FindText finds a needle, in both directions, with and without regard to case, and
 * past either end of the text. A table of named cases pins down single searches, and a test on
 * random texts then chains forward searches, each starting at the end of the last match, against
 * the positions std::string::find gives.
 */
#include "source/TextSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Direction = SearchDirection;

// One call of FindText with its outcome. No expected end is stored, since a match is as long as
// its needle.
struct SearchCase
{
    const char* name;
    std::string text;
    std::string needle;
    std::size_t from;
    Direction direction;
    bool matchCase;
    std::optional<std::size_t> found; // where the match starts
};

// Lets GoogleTest show the name of a case in place of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindTextCases : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(FindTextCases, FindTheMatch)
{
    const SearchCase& c = GetParam();
    const std::optional<TextRange> found =
        FindText(c.text, c.needle, c.from, c.direction, c.matchCase);
    // Has to stop the test on a mismatch, because the lines below read both optionals.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
        EXPECT_EQ(found->start, *c.found);
        EXPECT_EQ(found->end, *c.found + c.needle.size());
    }
}

constexpr auto F = Direction::Forward;
constexpr auto B = Direction::Backward;

// In "abcabc" the needle "bc" starts at 1 and 4. Forward takes a match starting at `from` or
// later: 1 gives 1, 2 gives 4, and 5 wraps around to 1. Backward takes one starting before `from`,
// even if it reaches past it: 5 gives 4, 4 gives 1, and 1 wraps around to 4. Ё and ё have a case
// of their own because their bytes lie outside the run of the other Russian letters. The names
// become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    TextSearch, FindTextCases,
    ::testing::Values(SearchCase{"ForwardFromTheStart", "abcabc", "bc", 0, F, true, 1},
                      SearchCase{"ForwardAtAMatch", "abcabc", "bc", 1, F, true, 1},
                      SearchCase{"ForwardPastAMatch", "abcabc", "bc", 2, F, true, 4},
                      SearchCase{"ForwardWrapsAround", "abcabc", "bc", 5, F, true, 1},
                      SearchCase{"ForwardFromPastTheEnd", "abcabc", "ab", 99, F, true, 0},
                      SearchCase{"BackwardTakesTheMatchBefore", "abcabc", "bc", 4, B, true, 1},
                      SearchCase{"BackwardOverlappingFrom", "abcabc", "bc", 5, B, true, 4},
                      SearchCase{"BackwardWrapsAround", "abcabc", "bc", 1, B, true, 4},
                      SearchCase{"BackwardFromTheStart", "abcabc", "bc", 0, B, true, 4},
                      SearchCase{"BackwardFromTheEnd", "abcabc", "abc", 6, B, true, 3},
                      SearchCase{"TheOnlyMatchIsFoundAgain", "xaby", "ab", 2, F, true, 1},
                      SearchCase{"NoMatch", "abcabc", "cb", 0, F, true, std::nullopt},
                      SearchCase{"EmptyNeedle", "abc", "", 0, F, true, std::nullopt},
                      SearchCase{"NeedleLongerThanText", "ab", "abc", 0, B, true, std::nullopt},
                      SearchCase{"EmptyText", "", "a", 0, F, false, std::nullopt},
                      SearchCase{"CaseMatters", "Word word", "word", 0, F, true, 5},
                      SearchCase{"CaseIgnoredLatin", "Word word", "word", 0, F, false, 0},
                      // "Слово" and "СЛОВО" in Windows-1251, and Ё against ё.
                      SearchCase{"CaseIgnoredCyrillic", "x\xD1\xCB\xCE\xC2\xCE",
                                 "\xF1\xEB\xEE\xE2\xEE", 0, F, false, 1},
                      SearchCase{"CyrillicCaseMatters", "x\xD1\xCB\xCE\xC2\xCE",
                                 "\xF1\xEB\xEE\xE2\xEE", 0, F, true, std::nullopt},
                      SearchCase{"YoIgnoringCase", "\xA8\xB8", "\xB8\xB8", 0, F, false, 0},
                      SearchCase{"HighBytesAreNotLetters", "\x98\xFF", "\xDF", 0, F, false, 1},
                      SearchCase{"LineBreaksAreCharacters", "a\r\nb", "\r\nb", 0, F, true, 1}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Every match found by the search is one, and going forward visits every match in turn.
TEST(TextSearch, ForwardSearchesVisitEveryMatchInTurn)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 29, so empty texts come up as well.
        std::string text(random() % 30, 'a');
        for (char& c : text)
            c = "abAB"[random() % 4];
        // The search minds case here, so the capitals in the text only serve as gaps between
        // matches.
        const std::string needle = random() % 2 ? "ab" : "a";
        std::vector<std::size_t> expected;
        for (std::size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + needle.size()))
            expected.push_back(at);
        std::vector<std::size_t> visited;
        std::size_t from = 0;
        // Runs once per expected match, which stops it before the search would wrap around to the
        // first one again.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::optional<TextRange> found =
                FindText(text, needle, from, Direction::Forward, true);
            ASSERT_TRUE(found.has_value());
            visited.push_back(found->start);
            // In "abAab" the needle "ab" is found at 0, the next search starts at 2 and finds the
            // one at 3. Starting at found->start would give the same match for ever.
            from = found->end;
        }
        EXPECT_EQ(visited, expected) << text;
        // Covers the texts without a match, for which the loop above does not run at all.
        EXPECT_EQ(FindText(text, needle, 0, Direction::Forward, true).has_value(),
                  !expected.empty());
    }
}

} // namespace
