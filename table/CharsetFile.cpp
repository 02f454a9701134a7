/*
 * Writes a substitution table as numbered lines, reads such lines back, and tells beforehand which
 * entries would not survive the trip. EscapeOf gives all three the same spelling of a line end,
 * and the characters the check looks for are those at which the reader ends a line. A change to
 * either rule has to reach all of them.
 */
#include "table/CharsetFile.h"

#include "table/ReadNumber.h"

#include <cstdio>

namespace {

// Answers "[13]" for every code but LF, so callers first make sure they hold one of the two.
std::string_view EscapeOf(int code)
{
    return code == '\n' ? "[10]" : "[13]";
}

} // namespace

std::string WriteCharset(const SubstitutionTable& table)
{
    std::string file;
    for (int i = 0; i < SubstitutionTable::Size; ++i) {
        // Three digits, "=" and the closing NUL fill the five bytes exactly.
        char index[5];
        std::snprintf(index, sizeof index, "%03d=", i);
        file += index;
        const std::string& v = table.entry(i);
        if (v == "\n" || v == "\r")
            file += EscapeOf(v[0]);
        else
            file += v;
        file += "\r\n";
    }
    return file;
}

std::vector<UnstorableEntry> FindUnstorableEntries(const SubstitutionTable& table)
{
    std::vector<UnstorableEntry> unstorable;
    for (int i = 0; i < SubstitutionTable::Size; ++i) {
        const std::string& v = table.entry(i);
        const bool hasEscape = (i == '\n' || i == '\r');
        if (hasEscape && v == std::string(1, static_cast<char>(i)))
            continue;
        // The length 3 keeps the NUL in the set; taken as a plain C string, the literal would stop
        // before it.
        if (v.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            unstorable.push_back({i, UnstorableReason::LineEnd});
        else if (hasEscape && v == EscapeOf(i))
            unstorable.push_back({i, UnstorableReason::OwnEscape});
    }
    return unstorable;
}

std::bitset<SubstitutionTable::Size> ReadCharset(std::string_view bytes, SubstitutionTable& table)
{
    std::bitset<SubstitutionTable::Size> written;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size()) {
            const bool crlf =
                bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
            pos += crlf ? 2 : 1;
        }

        const std::int32_t index = ReadNumber(line.substr(0, 3));
        if (index < 0 || index >= SubstitutionTable::Size)
            continue;
        // The text begins after "NNN=". A line of four characters or fewer, such as "065=",
        // empties its entry rather than leaving it alone.
        std::string value(line.size() > 4 ? line.substr(4) : std::string_view());
        if ((index == '\n' || index == '\r') && value == EscapeOf(index))
            value = std::string(1, static_cast<char>(index));
        table.setEntry(index, std::move(value));
        written.set(index);
    }
    return written;
}
