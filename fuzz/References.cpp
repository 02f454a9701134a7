#include "fuzz/References.h"

#include <algorithm>

std::string ReplaceNulByMarker(std::string_view text)
{
    std::string replaced;
    for (const char c : text) {
        if (c == '\0')
            replaced += "{0}";
        else
            replaced += c;
    }
    return replaced;
}

bool IsCutIntoPieces(std::string_view wrapped, std::string_view text, std::size_t width)
{
    if (width == 0)
        return wrapped == text;
    std::string joined;
    while (!wrapped.empty()) {
        // A piece of at least one character and its CR LF; one shorter than `width` is the
        // rest of the text, so it must end exactly at the end.
        if (wrapped.size() < 3)
            return false;
        const std::size_t length = std::min(width, wrapped.size() - 2);
        if (wrapped.substr(length, 2) != "\r\n")
            return false;
        joined.append(wrapped.substr(0, length));
        wrapped.remove_prefix(length + 2);
    }
    return joined == text;
}
