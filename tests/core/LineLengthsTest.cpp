/*
 * Checks HasLineOfAtLeast and LineStarts on fixed texts and on random ones, against slow
 * counterparts that walk the text byte by byte. LongestLine gives the longest run of bytes without
 * a CR or LF, so the right answer for a length is whether that run reaches it. ReferenceLineStarts
 * gives the offsets that LineStarts must return. The generators have fixed seeds, so a round
 * reported as failing comes back on the next run.
 */
#include "source/LineLengths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct LineCase
{
    const char* name;
    std::string text;
    std::size_t length;
    bool expected;
};

TEST(LineLengths, ALineAtLeastThatLongIsFound)
{
    const LineCase cases[] = {
        {"empty text, length 0", "", 0, true},
        {"empty text", "", 1, false},
        {"one line exactly long enough", "abcd", 4, true},
        {"one line a byte short", "abc", 4, false},
        {"long line after short ones", "a\r\nbc\r\nabcd", 4, true},
        {"long line before a break", "abcd\r\nx", 4, true},
        {"CR LF counts in no line", "abc\r\nabc\r\n", 4, false},
        {"a lone CR ends a line", "ab\rcd", 3, false},
        {"a lone LF ends a line", "ab\ncd", 3, false},
        {"LF CR makes an empty line between", "abc\n\rabc", 4, false},
        {"only line ends", "\r\n\r\n\n\r", 1, false},
        {"text as long as the length but broken", "ab\ncd", 5, false},
        {"tab and NUL are no line ends", std::string("a\tb\0c", 5), 5, true},
        {"lines a byte short, many of them", Repeated("abcdefg\n", 1000), 8, false},
        {"lines a byte short, then one long enough", Repeated("abcdefg\r", 1000) + "abcdefgh", 8,
         true},
        {"a long line between short ones", Repeated("ab\r\n", 500) + "abcdefgh\n" + "x", 8, true},
        {"lines of every length up to one short",
         [] {
             // Lines of 0 to 7 bytes, ended by LF after an even length and by CR after an odd one,
             // so none reaches 8.
             std::string text;
             for (int n = 0; n < 8; ++n)
                 text += std::string(static_cast<std::size_t>(n), 'z') + (n % 2 ? "\r" : "\n");
             return text;
         }(),
         8, false},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(HasLineOfAtLeast(c.text, c.length), c.expected) << c.name;
}

// The longest line, counted byte by byte.
std::size_t LongestLine(std::string_view text)
{
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : text) {
        // CR and LF each reset the count, so CR LF needs no case of its own: "ab\r\ncd" gives 2.
        current = (c == '\r' || c == '\n') ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    return longest;
}

TEST(LineLengths, AgreesWithCountingOnRandomTexts)
{
    std::mt19937 random(1251);
    for (int round = 0; round < 300; ++round) {
        // Line ends from dense to rare, so that the longest line falls on every side of the
        // lengths asked for.
        const unsigned rarity = 1u + random() % 200;
        std::string text(random() % 3000, 'x');
        for (char& c : text) {
            if (random() % rarity == 0)
                c = random() % 2 ? '\r' : '\n';
        }
        const std::size_t longest = LongestLine(text);
        // The first two lengths sit on either side of the limit. For a longest line of 7 the four
        // are 7, 8, 4 and 1, and only 8 must fail.
        for (const std::size_t length : {longest, longest + 1, longest / 2 + 1, std::size_t{1}})
            EXPECT_EQ(HasLineOfAtLeast(text, length), longest >= length)
                << "round " << round << ", length " << length;
    }
}

// Line starts counted byte by byte.
std::vector<std::size_t> ReferenceLineStarts(std::string_view text)
{
    // Even an empty text has a line starting at 0. A text that ends in a line end has a last start
    // equal to its size: "ab\r" gives 0 and 3.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps on to the LF of a CR LF, so that the pair adds one start: "ab\r\ncd" gives 0 and
        // 4. LF CR is not joined, so "a\n\rb" gives 0, 2 and 3.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

TEST(LineLengths, LineStartsFollowEveryKindOfLineEnd)
{
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no line end", "abc"},
        {"CR LF", "ab\r\ncd\r\n"},
        {"lone CR and lone LF", "a\rb\nc"},
        {"LF CR is two line ends", "a\n\rb"},
        {"CR CR LF", "a\r\r\nb"},
        {"ends with CR", "ab\r"},
        {"only line ends", "\r\n\n\r\r"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(LineStarts(text), ReferenceLineStarts(text)) << name;
    std::mt19937 random(10);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 500, 'x');
        for (char& c : text) {
            // A single draw picks between CR, LF and 'x'; two draws would change how often each
            // comes up.
            const unsigned r = random() % 8;
            c = r == 0 ? '\r' : r == 1 ? '\n' : 'x';
        }
        EXPECT_EQ(LineStarts(text), ReferenceLineStarts(text)) << "round " << round;
    }
}

} // namespace
