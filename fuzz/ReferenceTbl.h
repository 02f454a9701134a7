#pragma once

#include "table/TblFile.h"

#include <bitset>
#include <string_view>
#include <vector>

// The .tbl reading rules written out step by step, slowly, to hold ReadTbl against.
//
// The file (less a UTF-8 byte order mark) is cut into lines at CR LF, LF and CR. A line of
// spaces and tabs only, or one starting with "#" or "//", is a comment. Any other line is split
// at its first "=": the key before it is "XX", "/XX" or (without "=") "*XX" or "/XX", XX being
// two hex digits; a key of a longer even number of hex digits names several bytes, and every
// other line is unreadable. The text after "=" is UTF-8 with the escapes \n (CR LF), \r, \t, \\
// and \xHH (HH 01-FF); the first thing in it that is none of these is the line's fault. A
// character Windows-1251 lacks (found through glibc's iconv) becomes "?".
struct ReferenceTblReading
{
    std::bitset<SubstitutionTable::Size> written;
    std::vector<TblProblem> problems; // every one, in line order
};
ReferenceTblReading ReferenceReadTbl(std::string_view file, SubstitutionTable& table);

// What a reading with these problems keeps of them: the first `kept` of each fault.
std::vector<TblProblem> ReferenceKeptTblProblems(const std::vector<TblProblem>& problems,
                                                 std::size_t kept);
