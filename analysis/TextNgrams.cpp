/*
 * Counts single bytes and n-grams over the texts after dropping repeated long lines, so that
 * boilerplate does not weigh more than once. The texts are first cut into pieces, and no n-gram
 * spans two of them. Bytes that occur are then renumbered densely from 0, and the n-gram keys are
 * packed from these local numbers, so the byte pass must finish before the n-gram pass.
 */
#include "analysis/TextNgrams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The pieces of the texts that are counted: every line once (the first time it occurs), or
// each whole text when no line break is known.
std::vector<std::string_view> CountedPieces(std::span<const std::string_view> texts, int lineBreak)
{
    std::vector<std::string_view> pieces;
    // Shared by all the texts: a line seen in one is dropped from the later ones too.
    std::unordered_set<std::string_view> seen;
    for (const std::string_view text : texts) {
        if (lineBreak < 0) {
            pieces.push_back(text);
            continue;
        }
        // Runs of new lines are joined into one piece, so that n-grams cross their line breaks.
        std::size_t runStart = 0, start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(static_cast<char>(lineBreak), start);
            end = end == std::string_view::npos ? text.size() : end + 1;
            const std::string_view line = text.substr(start, end - start);
            // Short lines (a blank line, a lone word) repeat in any text and stay counted.
            if (line.size() > 8 && !seen.insert(line).second) {
                // A repeat ends the run before it: lines A, B, A, C give the pieces AB and C, so B
                // and C are never counted as neighbours.
                if (start > runStart)
                    pieces.push_back(text.substr(runStart, start - runStart));
                runStart = end;
            }
            start = end;
        }
        if (text.size() > runStart)
            pieces.push_back(text.substr(runStart));
    }
    return pieces;
}

} // namespace

TextNgrams CountTextNgrams(std::span<const std::string_view> texts, int lineBreak)
{
    TextNgrams result;
    const std::vector<std::string_view> pieces = CountedPieces(texts, lineBreak);
    std::array<std::uint64_t, 256> counts{};
    for (const std::string_view piece : pieces) {
        for (const char c : piece)
            ++counts[static_cast<unsigned char>(c)];
        result.length += piece.size();
    }
    result.localOf.fill(-1);
    // Local numbers follow byte order: if only 0x41 and 0x61 occur, they become 0 and 1.
    for (int b = 0; b < 256; ++b) {
        if (counts[b] == 0)
            continue;
        result.localOf[b] = result.size();
        result.bytes.push_back(static_cast<std::uint8_t>(b));
        result.byteCounts.push_back(counts[b]);
    }

    for (int n = 2; n <= TextNgrams::MaxOrder; ++n) {
        std::unordered_map<std::uint32_t, std::uint32_t> grams;
        // Order 4 is set apart because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t mask = n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
        for (const std::string_view piece : pieces) {
            std::uint32_t key = 0;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                // The newest local number enters at the low byte and the mask drops the oldest.
                // The -1 entries are never read here, as every byte of a piece was counted.
                key = ((key << 8) | result.localOf[static_cast<unsigned char>(piece[i])]) & mask;
                if (i + 1 >= static_cast<std::size_t>(n))
                    ++grams[key];
            }
        }
        TextNgrams::Order& order = result.orders[n];
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted(grams.begin(), grams.end());
        // Hash map order is unspecified; sorting by key makes the gram indexes repeatable.
        std::sort(sorted.begin(), sorted.end());
        order.holding.resize(result.size());
        for (const auto& [gram, count] : sorted) {
            const auto index = static_cast<std::uint32_t>(order.grams.size());
            order.grams.push_back(gram);
            order.counts.push_back(count);
            for (int k = 0; k < n; ++k) {
                const int local = (gram >> (8 * k)) & 0xFF;
                // A gram that holds a byte twice, such as locals 5, 5, 7, is listed once under 5.
                bool earlier = false;
                for (int j = 0; j < k; ++j)
                    earlier |= static_cast<int>((gram >> (8 * j)) & 0xFF) == local;
                if (!earlier)
                    order.holding[local].push_back(index);
            }
        }
    }
    return result;
}
