/*
 * Works out the size of decoded, wrapped output from a histogram of the text. The counts depend on
 * the text alone, so they stay valid for another table or width.
 */
#include "table/DecodedLength.h"

#include <cstdint>
#include <limits>

ByteCounts CountBytes(std::string_view text)
{
    // Four tables in turn, so that runs of one byte value do not wait on one counter.
    std::array<std::array<std::size_t, SubstitutionTable::Size>, 4> partial{};
    // Unsigned, so that bytes from 0x80 up do not become negative indexes.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++partial[0][bytes[i]];
        ++partial[1][bytes[i + 1]];
        ++partial[2][bytes[i + 2]];
        ++partial[3][bytes[i + 3]];
    }
    for (; i < n; ++i)
        ++partial[0][bytes[i]];
    ByteCounts counts{};
    for (int code = 0; code < SubstitutionTable::Size; ++code)
        counts[code] = partial[0][code] + partial[1][code] + partial[2][code] + partial[3][code];
    return counts;
}

std::size_t DecodedLength(const ByteCounts& counts, const SubstitutionTable& table,
                          std::size_t width)
{
    constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
    std::size_t length = 0;
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        const std::size_t entry = table.entry(static_cast<std::uint8_t>(code)).size();
        if (counts[code] == 0 || entry == 0)
            continue;
        // Dividing tests for overflow without causing it; the skip above rules out a zero divisor.
        if (entry > (Most - length) / counts[code])
            return Most;
        length += counts[code] * entry;
    }
    if (width == 0 || length == 0)
        return length;
    // Rounds up without an addition that could overflow: length 10 at width 4 gives 3 pieces,
    // hence 10 + 2 * 3 = 16.
    const std::size_t pieces = length / width + (length % width != 0 ? 1 : 0);
    return pieces > (Most - length) / 2 ? Most : length + 2 * pieces;
}
