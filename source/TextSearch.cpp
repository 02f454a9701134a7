/*
 * Finds a needle byte by byte, with or without regard to case, going round the ends of the text.
 * FindText first tries the side of `from` that the direction names, then the whole text. Search
 * does both passes and gives offsets from the start of the text, so neither result needs
 * adjusting.
 */
#include "source/TextSearch.h"

#include "table/CaseConversion.h"

#include <algorithm>
#include <cstdint>

namespace {

// The position of the first match in text[begin, end), or of the last with `last`; npos for
// none.
std::size_t Search(std::string_view text, std::string_view needle, std::size_t begin,
                   std::size_t end, bool last, bool matchCase)
{
    const auto equal = [matchCase](char a, char b) {
        return matchCase ? a == b
                         : ToLower1251(static_cast<std::uint8_t>(a)) ==
                               ToLower1251(static_cast<std::uint8_t>(b));
    };
    const auto first = text.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto stop = text.begin() + static_cast<std::ptrdiff_t>(end);
    const auto found = last ? std::find_end(first, stop, needle.begin(), needle.end(), equal)
                            : std::search(first, stop, needle.begin(), needle.end(), equal);
    // Both algorithms return `stop` when nothing matches, also for a range shorter than the
    // needle.
    if (found == stop)
        return std::string_view::npos;
    return static_cast<std::size_t>(found - text.begin());
}

} // namespace

std::optional<TextRange> FindText(std::string_view text, std::string_view needle, std::size_t from,
                                  SearchDirection direction, bool matchCase)
{
    if (needle.empty() || needle.size() > text.size())
        return std::nullopt;
    from = std::min(from, text.size());
    std::size_t at = std::string_view::npos;
    if (direction == SearchDirection::Forward) {
        at = Search(text, needle, from, text.size(), false, matchCase);
        // The second pass takes the whole text, not just the part before `from`, so that a match
        // lying across `from` is found too.
        if (at == std::string_view::npos)
            at = Search(text, needle, 0, text.size(), false, matchCase);
    } else {
        // A match that starts before `from` ends before from - 1 + the needle's length.
        const std::size_t end = from == 0 ? 0 : std::min(text.size(), from - 1 + needle.size());
        // With `from` 5 and a needle of 3 bytes, `end` is 7 and the last possible start is 4. With
        // `from` 0 the range is empty and the second pass decides.
        at = Search(text, needle, 0, end, true, matchCase);
        if (at == std::string_view::npos)
            at = Search(text, needle, 0, text.size(), true, matchCase);
    }
    if (at == std::string_view::npos)
        return std::nullopt;
    return TextRange{at, at + needle.size()};
}
