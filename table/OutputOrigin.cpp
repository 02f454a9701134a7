#include "table/OutputOrigin.h"

#include <algorithm>
#include <cstdint>

namespace {

// The position in the decoded text, before cutting, of the output position: a position on a
// line break that cutting added counts as the start of the next piece.
std::size_t DecodedPosition(std::size_t outputPosition, std::size_t width)
{
    if (width == 0)
        return outputPosition;
    const std::size_t piece = outputPosition / (width + 2);
    return piece * width + std::min(outputPosition % (width + 2), width);
}

} // namespace

TextRange SourceRangeOfOutput(std::string_view source, const SubstitutionTable& table,
                              std::size_t width, TextRange output)
{
    const std::size_t from = DecodedPosition(output.start, width);
    const std::size_t to = std::max(from, DecodedPosition(output.end, width));

    // Walks the source with each character's piece of the decoded text, [at, at + length).
    std::size_t at = 0;
    std::size_t i = 0;
    std::size_t start = source.size();
    for (; i < source.size(); ++i) {
        const std::size_t length = table.entry(static_cast<std::uint8_t>(source[i])).size();
        if (length > 0 && at + length > from) {
            start = i;
            break;
        }
        at += length;
    }
    if (start == source.size() || at >= to || from == to)
        return {start, start};
    std::size_t end = start;
    for (; i < source.size() && at < to; ++i) {
        const std::size_t length = table.entry(static_cast<std::uint8_t>(source[i])).size();
        if (length > 0)
            end = i + 1;
        at += length;
    }
    return {start, end};
}
