#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A .tbl file, the text table of hex editors and script tools: one "XX=text" line per byte, XX
// in hex, the text in UTF-8 with the escapes \n (CR LF), \r, \t, \\ and \xHH (the byte HH).
//
// Written: all 256 entries in ascending order, "XX" in upper case, CR LF line ends; a CR LF
// pair as \n, a lone CR as \r, TAB as \t, the backslash as \\, every other byte below 0x20,
// 0x7F and 0x98 (which has no character) as \xHH, the rest as UTF-8. Reading it back gives the
// same table byte for byte.
std::string WriteTbl(const SubstitutionTable& table);

// What kept a line from being applied, or (MissingCharacter) what went amiss in a line that
// was.
enum class TblFault
{
    Unreadable,       // neither "XX=text", "/XX", "/XX=text", "*XX", a comment nor blank
    SeveralBytes,     // a key of several bytes ("8140=..."): entries belong to single bytes
    UnknownEscape,    // a backslash followed by none of n, r, t, \ and x, or by nothing
    BadHexEscape,     // "\x" not followed by two hex digits
    ZeroByte,         // "\x00" or a NUL byte: a text cannot hold code 0
    NotUtf8,          // bytes that form no UTF-8 character
    MissingCharacter, // a character Windows-1251 lacks; the entry holds '?' in its place
    // MissingCharacter stays last: TblProblems counts the faults by their values up to it.
};

struct TblProblem
{
    int line; // counting from 1
    TblFault fault;
    char32_t character = 0; // the first missing character of the line, for MissingCharacter

    bool operator==(const TblProblem&) const = default;
};

// What was amiss in a .tbl file. A file as large as the program reads has millions of lines,
// each of which can be at fault, so the first KeptPerFault problems of each fault are kept (the
// first KeptPerFault of any group of faults are among them) and all are counted.
class TblProblems
{
public:
    static constexpr std::size_t KeptPerFault = 20;

    // Problems come in line order.
    void add(const TblProblem& problem);

    // In line order, at most one per line: the first KeptPerFault problems of each fault.
    const std::vector<TblProblem>& kept() const { return m_kept; }
    // The lines with the fault, kept or not.
    std::size_t count(TblFault fault) const { return m_counts[static_cast<std::size_t>(fault)]; }
    std::size_t total() const { return m_total; }
    bool empty() const { return m_total == 0; }

    bool operator==(const TblProblems&) const = default;

private:
    static constexpr std::size_t FaultKinds =
        static_cast<std::size_t>(TblFault::MissingCharacter) + 1;

    std::vector<TblProblem> m_kept;
    std::array<std::size_t, FaultKinds> m_counts{};
    std::size_t m_total = 0;
};

struct TblReading
{
    std::bitset<SubstitutionTable::Size> written;
    TblProblems problems;
};

// Applies the lines of a .tbl file to the table. Lines end at CR LF, LF or CR; an UTF-8 byte
// order mark at the start is skipped; lines starting with "#" or "//" and blank lines are
// comments. "/XX" empties entry XX, "/XX=text" sets it; "*XX" makes it a line break (CR LF).
// Entries no line addresses keep their values; the last line for an entry wins; a line with a
// fault other than MissingCharacter changes nothing.
TblReading ReadTbl(std::string_view bytes, SubstitutionTable& table);

// Whether the path names a .tbl file: it ends in ".tbl", in any mix of cases.
bool IsTblPath(std::string_view path);

// "line 7: \x not followed by two hex digits", in English, for the command line.
std::string DescribeTblProblem(const TblProblem& problem);
