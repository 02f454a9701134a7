#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Texts cut to a width, each with the result of WrapToWidth: boundary cases for every layer
// that wraps (the core functions, the stream decoder, the command-line decoder).
struct WrapCase
{
    const char* name;
    std::string decoded;
    std::size_t width;
    std::string expected;
};

inline void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

inline const WrapCase WrapCases[] = {
    {"SevenByThree", "abcdefg", 3, "abc\r\ndef\r\ng\r\n"},
    {"SixByThreeHasNoEmptyPiece", "abcdef", 3, "abc\r\ndef\r\n"},
    {"CrLfCountsInsideAPiece", "ab\r\ncdefg", 5, "ab\r\nc\r\ndefg\r\n"},
    {"CrLfSplitBetweenPieces", "abc\r\nd", 4, "abc\r\r\n\nd\r\n"},
    {"EmptyTextAtAnyWidth", "", 7, ""},
    {"WidthZeroKeepsTheText", "ab\r\ncd", 0, "ab\r\ncd"},
    {"WidthOne", "ab", 1, "a\r\nb\r\n"},
    {"WidthAboveLength", "ab", 80, "ab\r\n"},
};
