/*
 * Turns a substitution table into .tbl text and back. Writing walks the byte codes in order and
 * escapes each entry one byte at a time. Reading cuts the input into lines and parses each into a
 * LineEffect without touching the table; only then does the loop in ReadTbl set an entry or record
 * a problem. The escapes that AppendEscapedEntry writes and ReadEntryText accepts must be changed
 * together, or a written table would no longer read back the same.
 */
#include "table/TblFile.h"

#include "table/Utf8Reading.h"
#include "table/Utf8Table.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>

namespace {

constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Returns -1 for a character that is no hex digit; callers test the sign before shifting or
// combining the result. Both letter cases are accepted here, though AppendHexByte writes capitals
// only.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& text, unsigned char byte)
{
    text += HexDigits[byte >> 4];
    text += HexDigits[byte & 0xF];
}

void AppendEscapedEntry(std::string& file, std::string_view entry)
{
    // The order of the tests matters: CR and TAB are also unprintable, so they must be matched
    // before the general \x branch. A lone LF has no branch of its own and becomes \x0A, which
    // keeps it distinct from the CR LF pair written as \n.
    for (std::size_t i = 0; i < entry.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, so they are compared and
        // split into digits as unsigned values.
        const auto b = static_cast<unsigned char>(entry[i]);
        if (b == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n') {
            file += "\\n";
            ++i;
        } else if (b == '\r') {
            file += "\\r";
        } else if (b == '\t') {
            file += "\\t";
        } else if (b == '\\') {
            file += "\\\\";
        } else if (IsUnprintableInWindows1251(b)) {
            file += "\\x";
            AppendHexByte(file, b);
        } else {
            // One byte is converted at a time: 0xC0, for example, is U+0410 and comes out as the
            // two bytes D0 90.
            file += ConvertWindows1251ToUtf8(entry.substr(i, 1));
        }
    }
}

// A blank line, or one whose first character after spaces and tabs begins a comment.
bool IsComment(std::string_view line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return true;
    const std::string_view text = line.substr(start);
    return text.starts_with('#') || text.starts_with("//");
}

// An entry's text read from the part of a line after "=", or the fault that stops it.
struct EntryText
{
    std::string text;
    char32_t missing = 0; // the first character Windows-1251 lacks, if any
};

// Stops at the first fault and drops the text gathered so far. A character missing from the code
// page is no fault here: reading goes on with '?' in its place.
std::variant<EntryText, TblFault> ReadEntryText(std::string_view field)
{
    EntryText entry;
    std::size_t pos = 0;
    while (pos < field.size()) {
        const char c = field[pos];
        if (c == '\0')
            return TblFault::ZeroByte;
        if (c == '\\') {
            // A backslash that ends the field has no next character to look at, so this test must
            // come before the switch.
            if (pos + 1 == field.size())
                return TblFault::UnknownEscape;
            switch (field[pos + 1]) {
            case 'n':
                entry.text += "\r\n";
                break;
            case 'r':
                entry.text += '\r';
                break;
            case 't':
                entry.text += '\t';
                break;
            case '\\':
                entry.text += '\\';
                break;
            case 'x': {
                // A digit cut off by the end of the field gets -1, just like a character that is
                // not hex, so one test below covers both. With "\x1F" high is 1 and low is 15,
                // giving 0x1F.
                const int high = pos + 2 < field.size() ? HexValue(field[pos + 2]) : -1;
                const int low = pos + 3 < field.size() ? HexValue(field[pos + 3]) : -1;
                if (high < 0 || low < 0)
                    return TblFault::BadHexEscape;
                if (high == 0 && low == 0)
                    return TblFault::ZeroByte;
                entry.text += static_cast<char>(high << 4 | low);
                // Skips the two digits; the step after the switch skips the backslash and the
                // letter, four characters in total.
                pos += 2;
                break;
            }
            default:
                return TblFault::UnknownEscape;
            }
            pos += 2;
            continue;
        }
        const std::optional<Utf8Character> character = ReadUtf8Character(field.substr(pos));
        if (!character)
            return TblFault::NotUtf8;
        const int byte = UnicodeToWindows1251(character->value);
        // Zero can mean "none yet" because a NUL has already been turned away above. Later missing
        // characters leave the first one in place.
        if (byte < 0 && entry.missing == 0)
            entry.missing = character->value;
        entry.text += byte < 0 ? '?' : static_cast<char>(byte);
        pos += character->length;
    }
    return entry;
}

// What one line asks for: nothing (a comment or a blank line), an entry, or a fault.
struct LineEffect
{
    // Empty for a comment, a blank line or a fault. A code with an empty entry text is a real
    // change: it clears that entry.
    std::optional<int> code;
    EntryText entry;
    std::optional<TblFault> fault;
};

LineEffect Fault(TblFault fault)
{
    LineEffect effect;
    effect.fault = fault;
    return effect;
}

LineEffect ReadLine(std::string_view line)
{
    // Must come before the marker is read, since a "//" comment also starts with '/'.
    if (IsComment(line))
        return {};
    const char marker = line.starts_with('/') || line.starts_with('*') ? line[0] : '\0';
    const std::string_view rest = marker ? line.substr(1) : line;
    std::size_t digits = 0;
    while (digits < rest.size() && HexValue(rest[digits]) >= 0)
        ++digits;
    const std::string_view after = rest.substr(digits);

    const bool shapeFits = marker == '*'   ? after.empty()
                           : marker == '/' ? after.empty() || after.starts_with('=')
                                           : after.starts_with('=');
    // The shape is judged before the length: "8140=x" passes on to SeveralBytes, while "8140"
    // without "=" is Unreadable, as is an odd count such as "414=x".
    if (!shapeFits || digits == 0 || digits % 2 != 0)
        return Fault(TblFault::Unreadable);
    if (digits > 2)
        return Fault(TblFault::SeveralBytes);

    LineEffect effect;
    effect.code = HexValue(rest[0]) << 4 | HexValue(rest[1]);
    if (marker == '*') {
        effect.entry.text = "\r\n";
    } else if (!after.empty()) {
        // Drops the "=" itself. Nothing after it gives an empty text, so "41=" clears the entry
        // just as "/41" does.
        auto text = ReadEntryText(after.substr(1));
        if (const TblFault* fault = std::get_if<TblFault>(&text))
            return Fault(*fault);
        effect.entry = std::get<EntryText>(std::move(text));
    }
    return effect;
}

} // namespace

std::string WriteTbl(const SubstitutionTable& table)
{
    std::string file;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        AppendHexByte(file, static_cast<unsigned char>(c));
        file += '=';
        AppendEscapedEntry(file, table.entry(c));
        file += "\r\n";
    }
    return file;
}

void TblProblems::add(const TblProblem& problem)
{
    // A reference, so the increment below updates the stored count. Comparing before incrementing
    // keeps problems 1 to 20 of a fault; the 21st is only counted.
    std::size_t& count = m_counts[static_cast<std::size_t>(problem.fault)];
    if (count < KeptPerFault)
        m_kept.push_back(problem);
    ++count;
    ++m_total;
}

// The table is changed line by line and nothing is rolled back, so good lines around a faulty one
// still apply.
TblReading ReadTbl(std::string_view bytes, SubstitutionTable& table)
{
    TblReading reading;
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    std::size_t pos = 0;
    // Blank lines and comments advance the number too, so reported numbers match the file. A line
    // break at the very end starts no further line.
    for (int number = 1; pos < bytes.size(); ++number) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        // CR LF counts as one break; taken as two, it would add a blank line and shift the numbers
        // after it. At the last byte compare sees a single character, finds no pair and steps by
        // 1.
        if (pos < bytes.size())
            pos += bytes.compare(pos, 2, "\r\n") == 0 ? 2 : 1;

        LineEffect effect = ReadLine(line);
        // Tested before the code, because a faulty line has no code either and would otherwise
        // pass silently for a comment.
        if (effect.fault) {
            reading.problems.add({number, *effect.fault});
            continue;
        }
        if (!effect.code)
            continue;
        if (effect.entry.missing != 0)
            reading.problems.add({number, TblFault::MissingCharacter, effect.entry.missing});
        table.setEntry(*effect.code, std::move(effect.entry.text));
        reading.written.set(*effect.code);
    }
    return reading;
}

bool IsTblPath(std::string_view path)
{
    constexpr std::string_view Extension = ".tbl";
    if (path.size() < Extension.size())
        return false;
    const std::string_view end = path.substr(path.size() - Extension.size());
    return std::ranges::equal(end, Extension, [](char a, char b) {
        // Only the path's side is lowered, as Extension is already in small letters; the
        // arithmetic covers ASCII letters and does not depend on the locale.
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
}

std::string DescribeTblProblem(const TblProblem& problem)
{
    std::string text = "line " + std::to_string(problem.line) + ": ";
    switch (problem.fault) {
    case TblFault::Unreadable:
        return text + "not understood: neither XX=text, /XX, *XX nor a comment";
    case TblFault::SeveralBytes:
        return text + "names several bytes; a table has entries for single bytes only";
    case TblFault::UnknownEscape:
        return text + "a backslash not followed by n, r, t, \\ or x (write \\\\ for one)";
    case TblFault::BadHexEscape:
        return text + "\\x not followed by two hex digits";
    case TblFault::ZeroByte:
        return text + "byte 0, which no entry can hold";
    case TblFault::NotUtf8:
        return text + "not UTF-8";
    case TblFault::MissingCharacter: {
        char code[16];
        // %X expects an unsigned int, hence the cast. Even eight hex digits with "U+" and the
        // closing NUL take 11 of the 16 bytes.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(problem.character));
        return text + code + " is not in Windows-1251; the entry holds '?' in its place";
    }
    }
    return text;
}
