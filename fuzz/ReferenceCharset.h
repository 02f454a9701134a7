#pragma once

#include "table/SubstitutionTable.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// The charset file format written out step by step from its rules, slowly, to hold
// WriteCharset, ReadCharset and FindUnstorableEntries against.

// 256 lines, entry 0 first: the index as three decimal digits, "=", the entry ("[10]" for
// an entry of one LF, "[13]" for one of one CR), CR LF.
std::string ReferenceWriteCharset(const SubstitutionTable& table);

// The file cut into lines (ended by CR LF, LF, CR or NUL, the last one also by the end of the
// file); each line whose first three characters read as an index 0-255 sets that entry to its
// characters from the fifth on, "[10]" in line 10 and "[13]" in line 13 read as LF and CR.
// Returns the entries set.
std::bitset<SubstitutionTable::Size> ReferenceReadCharset(std::string_view file,
                                                          SubstitutionTable& table);

// The entries that do not come back as themselves when their own line, as written, is read.
std::vector<int> ReferenceUnstorableEntries(const SubstitutionTable& table);
