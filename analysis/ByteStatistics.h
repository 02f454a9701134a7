#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// How often each byte value occurs in a text, and which bytes stand next to it: the counts of
// every pair of neighbouring bytes.
class ByteStatistics
{
public:
    ByteStatistics();

    // Continues the current text with a chunk: a pair may span two chunks.
    void Add(std::string_view chunk);
    // Ends the current text: the next chunk starts a new one, with no pair across.
    void EndText();

    std::uint64_t total() const { return m_total; }
    std::uint64_t count(std::uint8_t byte) const { return m_counts[byte]; }
    // How often `first` is directly followed by `second`.
    std::uint64_t pairCount(std::uint8_t first, std::uint8_t second) const
    {
        return m_pairs[first * 256 + second];
    }

    struct Neighbour
    {
        std::uint8_t byte;
        std::uint64_t count;

        bool operator==(const Neighbour&) const = default;
    };
    // The bytes seen before (or after) `byte`, most frequent first, ties by value.
    std::vector<Neighbour> Before(std::uint8_t byte) const;
    std::vector<Neighbour> After(std::uint8_t byte) const;
    // The byte values that occur, most frequent first, ties by value.
    std::vector<std::uint8_t> ByFrequency() const;

private:
    std::array<std::uint64_t, 256> m_counts{};
    std::vector<std::uint64_t> m_pairs; // 256 x 256
    std::uint64_t m_total = 0;
    int m_previous = -1; // the last byte of the current text, -1 at a text's start
};
