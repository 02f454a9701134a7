/*
 * Finds the first differing byte of two texts and quotes a short escaped window of each around
 * that offset, so the message stays small for long texts.
 */
#include "TextComparison.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Bytes shown on each side of the first difference.
constexpr std::size_t Neighbourhood = 24;

// The bytes in C-like escapes, so that line ends, control codes and bytes above 0x7F show.
std::string Escaped(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\\' || c == '"')
            shown += std::string("\\") + c;
        else if (b < 0x20 || b >= 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Around(std::string_view text, std::size_t at)
{
    // For a difference at byte 100 the window covers bytes 76 to 123; at byte 10 it starts at 0
    // and gets no leading dots. The clamp below keeps substr from throwing when the start lies
    // past the end.
    const std::size_t from = at > Neighbourhood ? at - Neighbourhood : 0;
    const std::string_view piece = text.substr(std::min(from, text.size()), 2 * Neighbourhood);
    return (from > 0 ? "..." : "") + std::string("\"") + Escaped(piece) + "\"" +
           (from + piece.size() < text.size() ? "..." : "");
}

} // namespace

std::string DescribeFirstDifference(std::string_view expected, std::string_view actual)
{
    // Given both ends, mismatch stops at the end of the shorter text: "abc" against "abcd" differs
    // from byte 3 on, and only equal texts reach both ends.
    const auto [e, a] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (e == expected.end() && a == actual.end())
        return {};
    const auto at = static_cast<std::size_t>(e - expected.begin());
    return "the texts differ from byte " + std::to_string(at) + " on (expected " +
           std::to_string(expected.size()) + " bytes, actual " + std::to_string(actual.size()) +
           " bytes)\n  expected: " + Around(expected, at) + "\n  actual:   " + Around(actual, at);
}
