#pragma once

#include "table/TblFile.h"

#include <string_view>

// The .tbl reading rules written out step by step, slowly, to hold ReadTbl against.
//
// The file (less a UTF-8 byte order mark) is cut into lines at CR LF, LF and CR. A line of
// spaces and tabs only, or one starting with "#" or "//", is a comment. Any other line is split
// at its first "=": the key before it is "XX", "/XX" or (without "=") "*XX" or "/XX", XX being
// two hex digits; a key of a longer even number of hex digits names several bytes, and every
// other line is unreadable. The text after "=" is UTF-8 with the escapes \n (CR LF), \r, \t, \\
// and \xHH (HH 01-FF); the first thing in it that is none of these is the line's fault. A
// character Windows-1251 lacks (found through glibc's iconv) becomes "?".
TblReading ReferenceReadTbl(std::string_view file, SubstitutionTable& table);
