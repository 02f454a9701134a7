/*
 * Strips blanks, a sign and a base mark by hand, gathers the digits that fit the base and lets
 * std::from_chars compute the value.
 */
#include "fuzz/ReferenceReadNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace {

bool IsDigitOf(char c, int base)
{
    switch (base) {
    case 2:
        return c == '0' || c == '1';
    case 16:
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    default:
        return c >= '0' && c <= '9';
    }
}

} // namespace

std::int32_t ReferenceReadNumber(std::string_view text)
{
    // All blanks give npos, which must be capped: removing more than the size is undefined.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    std::string number;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        // from_chars accepts a minus but no plus.
        if (text[0] == '-')
            number = "-";
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && (text[0] == '$' || text[0] == '%')) {
        base = text[0] == '$' ? 16 : 2;
        text.remove_prefix(1);
    }
    // Counts a minus already stored, so "-" alone has no digits.
    const std::size_t before = number.size();
    for (std::size_t i = 0; i < text.size() && IsDigitOf(text[i], base); ++i)
        number += text[i];
    if (number.size() == before)
        return 0;

    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, base);
    // "$80000000" is 2147483648, out of range, so 0; with a minus before it, it fits.
    return error == std::errc() && end == number.data() + number.size() ? value : 0;
}
