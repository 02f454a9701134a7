/*
 * Turns Windows-1251 bytes into quoted text one byte at a time, and a whole table by doing so
 * entry by entry into a new table.
 */
#include "cli/EscapedText.h"

#include "table/Windows1251.h"

#include <cstdio>

std::string EscapeText(std::string_view text)
{
    std::string escaped = "\"";
    for (const char c : text) {
        // Where char is signed, 0x98 would be negative and print as FFFFFF98, overrunning the four
        // characters that hex has room for.
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        // Doubling the backslash keeps a backslash followed by n distinct from a line feed.
        case '\\':
        case '"':
            escaped += '\\';
            escaped += c;
            break;
        default:
            if (IsUnprintableInWindows1251(code)) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", code);
                escaped += hex;
            } else {
                escaped += c;
            }
        }
    }
    return escaped + '"';
}

SubstitutionTable EscapeEntries(const SubstitutionTable& table)
{
    SubstitutionTable escaped;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        escaped.setEntry(c, EscapeText(table.entry(c)));
    return escaped;
}
