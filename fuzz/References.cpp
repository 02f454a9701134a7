#include "fuzz/References.h"

#include <algorithm>

std::string ReferenceDecode(std::string_view source, const SubstitutionTable& table)
{
    std::string decoded;
    for (const char c : source)
        decoded += table.entry(static_cast<std::uint8_t>(c));
    return decoded;
}

std::string ReferenceWrap(std::string_view text, std::size_t width)
{
    if (width == 0)
        return std::string(text);
    std::string wrapped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && i % width == 0)
            wrapped += "\r\n";
        wrapped += text[i];
    }
    if (!text.empty())
        wrapped += "\r\n";
    return wrapped;
}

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
