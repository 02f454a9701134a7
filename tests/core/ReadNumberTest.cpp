/*
 * Runs ReadNumber over short texts and compares the result with the number at their start. `$`
 * introduces hexadecimal digits and `%` binary ones, and a sign may stand before the prefix, as in
 * "-$10". Reading ends at the first character that is no digit of the base, so "%102" gives 2.
 */
#include "table/ReadNumber.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char* text;
    std::int32_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ReadNumberCases : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ReadNumberCases, ReadsTheLeadingNumber)
{
    EXPECT_EQ(ReadNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Spaces and tabs are skipped but a line feed is not, so "\n5" gives 0. The lowest value is
// written as a subtraction because 2147483648 alone does not fit 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberCases,
    ::testing::Values(
        NumberCase{"065", 65}, NumberCase{"65=", 65}, NumberCase{"$41", 65}, NumberCase{"0032", 32},
        NumberCase{"12abc", 12}, NumberCase{"$10", 16}, NumberCase{"$fF", 255},
        NumberCase{"%1000001", 65}, NumberCase{"%11111111", 255}, NumberCase{"%102", 2},
        NumberCase{" \t 7", 7}, NumberCase{"+9", 9}, NumberCase{"-5", -5}, NumberCase{"-$10", -16},
        NumberCase{"abc", 0}, NumberCase{"", 0}, NumberCase{"$", 0}, NumberCase{"%", 0},
        NumberCase{"-", 0}, NumberCase{"\n5", 0}, NumberCase{"2147483647", 2147483647},
        NumberCase{"-2147483648", -2147483647 - 1},
        // Out of the 32-bit range: never some wrapped-around value.
        NumberCase{"2147483648", 0}, NumberCase{"4294967297", 0}, NumberCase{"-4294967295", 0},
        NumberCase{"$100000001", 0}, NumberCase{"99999999999999999999999", 0}));

} // namespace
