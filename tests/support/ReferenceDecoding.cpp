/*
 * Builds expected results byte by byte; wrapping runs on the decoded text, so the width counts
 * decoded characters, not source bytes.
 */
#include "ReferenceDecoding.h"

#include <cstdint>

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
        // With width 3, "abcdef" breaks only before index 3; index 6 is never reached, so the
        // final line end isn't doubled.
        if (i > 0 && i % width == 0)
            wrapped += "\r\n";
        wrapped += text[i];
    }
    if (!text.empty())
        wrapped += "\r\n";
    return wrapped;
}

std::string ReferenceDecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                                   std::size_t width)
{
    return ReferenceWrap(ReferenceDecode(source, table), width);
}
