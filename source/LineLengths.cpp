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
