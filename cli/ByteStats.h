#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// How often each byte value occurs in a text fed in chunks.
class ByteCounter
{
public:
    void Add(std::string_view chunk);

    const std::array<std::uint64_t, 256>& counts() const { return m_counts; }

private:
    std::array<std::uint64_t, 256> m_counts{};
};

// A table of the byte values that occur, most frequent first and ties by value: the value in
// decimal and hex, its count, its share of all bytes and `shown`'s entry for it, then a line
// with the totals. `shown` holds the entries as they are to be printed.
std::string FormatByteStats(const std::array<std::uint64_t, 256>& counts,
                            const SubstitutionTable& shown);
