#include "source/LineLengths.h"

#include <algorithm>
#include <cstring>

bool HasLineOfAtLeast(std::string_view text, std::size_t length)
{
    // The line that starts at `start` is shorter than `length` exactly when a line end lies in
    // the next `length` bytes; the last of them starts the next search. A text of short lines
    // is so looked at in a few places per `length` bytes, at the speed of memrchr.
    std::size_t start = 0;
    while (text.size() - start >= length) {
        const char* window = text.data() + start;
        const auto* cr = static_cast<const char*>(memrchr(window, '\r', length));
        const auto* lf = static_cast<const char*>(memrchr(window, '\n', length));
        if (cr == nullptr && lf == nullptr)
            return true;
        start = static_cast<std::size_t>(std::max(cr, lf) - text.data()) + 1;
    }
    return false;
}

std::vector<std::size_t> LineStarts(std::string_view text)
{
    // The next CR and the next LF are each found with memrchr's sibling memchr and kept until
    // passed, so that a text of short lines costs about one call per line.
    std::vector<std::size_t> starts{0};
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto next = [end](const char* from, char c) {
        const auto* found =
            static_cast<const char*>(memchr(from, c, static_cast<std::size_t>(end - from)));
        return found != nullptr ? found : end;
    };
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    while (cr != end || lf != end) {
        const char* lineEnd = std::min(cr, lf);
        const char* start = lineEnd + 1;
        if (lineEnd == cr && lf != end && start == lf)
            ++start; // CR LF ends one line
        starts.push_back(static_cast<std::size_t>(start - begin));
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    return starts;
}
