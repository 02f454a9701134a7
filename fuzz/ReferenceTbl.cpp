/*
 * Reads a .tbl file the slow way: the file is cut into lines, the key of each line that is not a
 * comment is checked, and the text after it is turned into Windows-1251 bytes for the table. A
 * line with a fault adds a problem and leaves its entry alone, while a character the code page
 * lacks is reported and the entry still set. The character map comes from iconv, and UTF-8 is
 * checked against a table of ranges. The full problem list can then be cut down to a number per
 * fault.
 */
#include "fuzz/ReferenceTbl.h"

#include "fuzz/Require.h"

#include <iconv.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each Unicode character of Windows-1251 with its byte, from glibc's CP1251 converter; 0x98,
// which the code page leaves unassigned, is U+0098 for this program.
const std::map<char32_t, int>& Windows1251Bytes()
{
    // Built on the first call and shared by later ones.
    static const std::map<char32_t, int> bytes = [] {
        std::map<char32_t, int> map;
        const iconv_t converter = iconv_open("UTF-32LE", "CP1251");
        Require(converter != reinterpret_cast<iconv_t>(-1), "glibc converts from CP1251");
        // Byte 0 is left out; ReadText refuses NUL before it looks anything up.
        for (int b = 1; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[8] = {};
            char* inPointer = &in;
            char* outPointer = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            // An unassigned byte makes iconv return -1 and gets no entry. Byte 0xC0 comes out as
            // 10 04 00 00, which the shifts join into U+0410.
            if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == 0)
                map[out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24] = b;
        }
        iconv_close(converter);
        map[0x98] = 0x98;
        return map;
    }();
    return bytes;
}

// The well-formed UTF-8 sequences, as the Unicode standard lists them: the range of the first
// byte, and the ranges the second, third and fourth bytes must then be in.
struct SequenceForm
{
    unsigned char first[2];
    int length;
    unsigned char second[2];
};

// The narrowed second ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and
// values above U+10FFFF (after F4). No two rows share a first byte, so Sequence can give up as
// soon as the matching row fails.
constexpr SequenceForm Forms[] = {
    {{0xC2, 0xDF}, 2, {0x80, 0xBF}}, {{0xE0, 0xE0}, 3, {0xA0, 0xBF}},
    {{0xE1, 0xEC}, 3, {0x80, 0xBF}}, {{0xED, 0xED}, 3, {0x80, 0x9F}},
    {{0xEE, 0xEF}, 3, {0x80, 0xBF}}, {{0xF0, 0xF0}, 4, {0x90, 0xBF}},
    {{0xF1, 0xF3}, 4, {0x80, 0xBF}}, {{0xF4, 0xF4}, 4, {0x80, 0x8F}},
};

bool In(unsigned char byte, const unsigned char (&range)[2])
{
    return byte >= range[0] && byte <= range[1];
}

// The length of the well-formed sequence that begins `text` (which begins with a byte of 0x80
// or more) and its character, or nothing.
std::optional<std::pair<int, char32_t>> Sequence(std::string_view text)
{
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (const SequenceForm& form : Forms) {
        if (!In(at(0), form.first))
            continue;
        // The size is tested first, so the reads of at(1) and beyond stay inside the text.
        if (text.size() < static_cast<std::size_t>(form.length) || !In(at(1), form.second))
            return std::nullopt;
        for (int i = 2; i < form.length; ++i) {
            if (at(i) < 0x80 || at(i) > 0xBF)
                return std::nullopt;
        }
        // The first byte keeps 7 - length bits; each further byte gives 6.
        char32_t character = at(0) & (0x7F >> form.length);
        // For D0 90 the first byte leaves 0x10, and 0x10 * 64 + 0x10 is 0x410.
        for (int i = 1; i < form.length; ++i)
            character = character * 64 + (at(i) & 0x3F);
        return std::pair{form.length, character};
    }
    return std::nullopt;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The character must have passed IsHex, as the result of find is used unchecked. "B" is lowered to
// "b" and gives 11.
int HexDigit(char c)
{
    const std::string_view digits = "0123456789abcdef";
    return static_cast<int>(digits.find(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
}

struct Text
{
    std::string bytes;
    // Once set, the bytes gathered so far are not to be used.
    std::optional<TblFault> fault;
    // The first character without a Windows-1251 byte; 0 means none, which is unambiguous because
    // NUL is a fault.
    char32_t missing = 0;
};

// Works from left to right and stops at the first fault, so a line reports one fault at most.
Text ReadText(std::string_view field)
{
    Text text;
    std::size_t i = 0;
    const auto fail = [&text](TblFault fault) {
        text.fault = fault;
        return text;
    };
    while (i < field.size()) {
        const char c = field[i];
        if (c == '\0')
            return fail(TblFault::ZeroByte);
        if (c == '\\') {
            // A backslash at the very end is seen as followed by NUL, which names no escape and so
            // ends in UnknownEscape.
            const char next = i + 1 < field.size() ? field[i + 1] : '\0';
            if (next == 'x') {
                if (i + 3 >= field.size() || !IsHex(field[i + 2]) || !IsHex(field[i + 3]))
                    return fail(TblFault::BadHexEscape);
                // The value goes in as a raw byte, without the Unicode map: \xC0 gives 12 * 16 + 0
                // = 192.
                const int byte = HexDigit(field[i + 2]) * 16 + HexDigit(field[i + 3]);
                if (byte == 0)
                    return fail(TblFault::ZeroByte);
                text.bytes += static_cast<char>(byte);
                i += 4;
                continue;
            }
            static const std::map<char, std::string> named = {
                {'n', "\r\n"}, {'r', "\r"}, {'t', "\t"}, {'\\', "\\"}};
            const auto found = named.find(next);
            if (found == named.end())
                return fail(TblFault::UnknownEscape);
            text.bytes += found->second;
            i += 2;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            text.bytes += c;
            ++i;
            continue;
        }
        const auto sequence = Sequence(field.substr(i));
        if (!sequence)
            return fail(TblFault::NotUtf8);
        const auto byte = Windows1251Bytes().find(sequence->second);
        if (byte == Windows1251Bytes().end()) {
            if (text.missing == 0)
                text.missing = sequence->second;
            text.bytes += '?';
        } else {
            text.bytes += static_cast<char>(byte->second);
        }
        i += static_cast<std::size_t>(sequence->first);
    }
    return text;
}

// The lines are views into `file`, which must outlive them. Empty lines are kept, so that the
// position in the list gives the line number.
std::vector<std::string_view> LinesOf(std::string_view file)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\r' && file[i] != '\n')
            continue;
        lines.push_back(file.substr(start, i - start));
        // CR LF is one line end: in "a\r\nb" the LF is skipped and the next line starts at 3.
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < file.size())
        lines.push_back(file.substr(start));
    return lines;
}

// Leading blanks are dropped from a copy of the view, so an indented "#" counts as well. This test
// has to come before the key is parsed, where "//" would look like the marker "/".
bool IsComment(std::string_view line)
{
    while (line.starts_with(' ') || line.starts_with('\t'))
        line.remove_prefix(1);
    return line.empty() || line.starts_with('#') || line.starts_with("//");
}

} // namespace

ReferenceTblReading ReferenceReadTbl(std::string_view file, SubstitutionTable& table)
{
    ReferenceTblReading reading;
    if (file.starts_with("\xEF\xBB\xBF"))
        file.remove_prefix(3);
    const std::vector<std::string_view> lines = LinesOf(file);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const int number = static_cast<int>(n) + 1;
        if (IsComment(line))
            continue;
        // Later "=" signs belong to the text: "3D==" has the key "3D" and the text "=". Without
        // any "=", substr takes the whole line as the key.
        const std::size_t equals = line.find('=');
        const bool hasText = equals != std::string_view::npos;
        std::string_view key = line.substr(0, equals);
        char marker = 0;
        if (key.starts_with('/') || key.starts_with('*')) {
            marker = key[0];
            key.remove_prefix(1);
        }
        bool allHex = !key.empty();
        for (char c : key)
            allHex = allHex && IsHex(c);
        // "*" must have no text, "/" may have it or not, and a bare key needs it.
        const bool formOk = marker == '*' ? !hasText : marker == '/' || hasText;
        if (!allHex || key.size() % 2 != 0 || !formOk) {
            reading.problems.push_back({number, TblFault::Unreadable});
            continue;
        }
        // Past this check the key is exactly two digits. "ABC=x" was already unreadable for its
        // odd length, while "ABCD=x" stops here.
        if (key.size() > 2) {
            reading.problems.push_back({number, TblFault::SeveralBytes});
            continue;
        }
        const int code = HexDigit(key[0]) * 16 + HexDigit(key[1]);
        // Stays empty for "/XX" without "=", which therefore sets an empty entry.
        Text text;
        if (marker == '*')
            text.bytes = "\r\n";
        else if (hasText)
            text = ReadText(line.substr(equals + 1));
        if (text.fault) {
            reading.problems.push_back({number, *text.fault});
            continue;
        }
        if (text.missing != 0)
            reading.problems.push_back({number, TblFault::MissingCharacter, text.missing});
        // A later line for the same code replaces the earlier entry.
        table.setEntry(code, text.bytes);
        reading.written.set(static_cast<std::size_t>(code));
    }
    return reading;
}

std::vector<TblProblem> ReferenceKeptTblProblems(const std::vector<TblProblem>& problems,
                                                 std::size_t kept)
{
    std::vector<TblProblem> result;
    std::map<TblFault, std::size_t> seen;
    for (const TblProblem& problem : problems) {
        // The count starts at 0 and is compared before it grows: with `kept` 1, faults A, B, A
        // keep the first A and B, and with 0 nothing is kept.
        if (seen[problem.fault]++ < kept)
            result.push_back(problem);
    }
    return result;
}
