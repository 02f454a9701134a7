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

// The sequences of 2 to `order` local bytes of the pieces, with the numbering `result` has.
void CountGrams(TextNgrams& result, const std::vector<std::string_view>& pieces, int order)
{
    result.order = std::clamp(order, 2, TextNgrams::MaxOrder);
    for (int n = 2; n <= result.order; ++n) {
        std::unordered_map<std::uint64_t, std::uint32_t> grams;
        const std::uint64_t mask = (std::uint64_t{1} << (8 * n)) - 1;
        for (const std::string_view piece : pieces) {
            std::uint64_t key = 0;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                key = ((key << 8) | static_cast<std::uint64_t>(
                                        result.localOf[static_cast<unsigned char>(piece[i])])) &
                      mask;
                if (i + 1 >= static_cast<std::size_t>(n))
                    ++grams[key];
            }
        }
        TextNgrams::Order& counted = result.orders[n];
        std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted(grams.begin(), grams.end());
        std::sort(sorted.begin(), sorted.end());
        counted.holding.resize(result.size());
        for (const auto& [gram, count] : sorted) {
            const auto index = static_cast<std::uint32_t>(counted.grams.size());
            counted.grams.push_back(gram);
            counted.counts.push_back(count);
            for (int k = 0; k < n; ++k) {
                const int local = static_cast<int>((gram >> (8 * k)) & 0xFF);
                bool earlier = false;
                for (int j = 0; j < k; ++j)
                    earlier |= static_cast<int>((gram >> (8 * j)) & 0xFF) == local;
                if (!earlier)
                    counted.holding[local].push_back(index);
            }
        }
    }
}

} // namespace

TextNgrams CountTextNgrams(std::span<const std::string_view> texts, int order, int lineBreak)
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
    for (int b = 0; b < 256; ++b) {
        if (counts[b] == 0)
            continue;
        result.localOf[b] = result.size();
        result.bytes.push_back(static_cast<std::uint8_t>(b));
        result.byteCounts.push_back(counts[b]);
    }
    CountGrams(result, pieces, order);
    return result;
}

TextNgrams CountTextNgramsAs(const TextNgrams& numbering, std::span<const std::string_view> texts,
                             int order)
{
    TextNgrams result;
    result.bytes = numbering.bytes;
    result.localOf = numbering.localOf;
    result.byteCounts.assign(numbering.size(), 0);
    std::vector<std::string_view> pieces;
    for (const std::string_view text : texts) {
        pieces.push_back(text);
        for (const char c : text)
            ++result.byteCounts[result.localOf[static_cast<unsigned char>(c)]];
        result.length += text.size();
    }
    CountGrams(result, pieces, order);
    return result;
}
