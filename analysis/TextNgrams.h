#pragma once

#include "analysis/ModelFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The raw texts reduced to what the guesser scores: the byte values that occur, numbered 0 to
// K-1 in order of value ("local" bytes), and for each length 2 to 6 the distinct sequences of
// local bytes with how often each occurs, so that a change of one byte's character rescores
// only the sequences that hold it. A line that occurs again counts once, so that a repeated
// line cannot outweigh the rest of the text. Sequences do not run from one text into the next.
struct TextNgrams
{
    static constexpr int MaxOrder = MaxModelOrder;

    std::vector<std::uint8_t> bytes;       // local byte -> byte value
    std::array<int, 256> localOf{};        // byte value -> local byte, -1 when absent
    std::vector<std::uint64_t> byteCounts; // per local byte
    std::uint64_t length = 0;              // bytes counted, repeated lines left out
    int order = 0;                         // the longest sequences counted

    struct Order
    {
        std::vector<std::uint64_t> grams; // local bytes packed 8 bits each, first highest
        std::vector<std::uint32_t> counts;
        std::vector<std::vector<std::uint32_t>> holding; // per local byte: grams that hold it
    };
    std::array<Order, MaxOrder + 1> orders; // orders[n] for n = 2 to the order counted

    int size() const { return static_cast<int>(bytes.size()); }
};

// Counts the sequences of 2 to `order` bytes. `lineBreak`: the byte that ends lines, for
// counting repeated lines once; -1 for none.
TextNgrams CountTextNgrams(std::span<const std::string_view> texts, int order, int lineBreak = -1);

// The sequences of texts whose bytes all occur in `numbering`, with its local bytes: a sample
// of a text searched with the same assignments as the whole.
TextNgrams CountTextNgramsAs(const TextNgrams& numbering, std::span<const std::string_view> texts,
                             int order);
