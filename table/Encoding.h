#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The way back from a decoded text to the bytes it came from: at each point of the text the
// longest entry that the text goes on with gives its byte, the lowest of bytes with equal
// entries. Empty entries give nothing back.
class TableEncoder
{
public:
    explicit TableEncoder(const SubstitutionTable& table);

    // Appends the bytes of `text` to `out`, or, at the first character that begins no entry
    // (or no entry that the rest of the text completes), stops and returns its position from
    // 0; `out` then holds the bytes before it.
    std::optional<std::size_t> Encode(std::string_view text, std::string& out) const;

private:
    struct Candidate
    {
        std::string text;
        std::uint8_t code;
    };
    // The entries of one length that begin with one character, ordered by text and then by
    // code, so that a binary search finds the lowest code of equal entries.
    struct SameLength
    {
        std::size_t length;
        std::vector<Candidate> candidates;
    };
    // The longest entry that `rest` begins with, the lowest code of equal ones; null for none.
    static const Candidate* FindLongest(const std::vector<SameLength>& groups,
                                        std::string_view rest);

    static constexpr std::int16_t NoEntry = -1;
    static constexpr std::int16_t SeveralEntries = -2;

    // By the entry's first character: the byte of its one entry when that entry is this one
    // character alone, otherwise NoEntry or SeveralEntries.
    std::array<std::int16_t, 256> m_single;
    // By the entry's first character, the longest entries first: looked through when m_single
    // cannot say.
    std::array<std::vector<SameLength>, 256> m_candidates;
};
