#include "source/LineLengths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(HasLineOfAtLeast(c.text, c.length), c.expected) << c.name;
}

} // namespace
