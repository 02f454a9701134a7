/*
 * Parses in one pass with a single index that moves over blanks, sign, base marker and digits, so
 * the parts count only in that order: -$1F reads as -31, but $-1F as 0. The digits build a 64-bit
 * magnitude, and the sign is applied last.
 */
#include "table/ReadNumber.h"

#include <cstddef>
#include <limits>

namespace {

int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A digit too large for the base ends the number like any other character: %102 reads as 2.
    return value >= 0 && value < base ? value : -1;
}

} // namespace

std::int32_t ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }

    // The magnitude may reach 2^31 for the most negative value; past that it is out of range.
    constexpr std::int64_t Limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    bool outOfRange = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            break;
        // The magnitude is frozen once out of range, so a long run of digits cannot overflow the
        // 64 bits.
        if (!outOfRange) {
            magnitude = magnitude * base + digit;
            outOfRange = magnitude > Limit;
        }
    }

    if (outOfRange || (!negative && magnitude == Limit))
        return 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
