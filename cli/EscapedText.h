#pragma once

#include "table/SubstitutionTable.h"

#include <string>
#include <string_view>

// The Windows-1251 text in double quotes, with its control characters made visible: \t, \n, \r,
// \\ and \" as in C, other codes below 0x20, 0x7F and 0x98 (unassigned in the code page) as
// \xHH.
std::string EscapeText(std::string_view text);

// Every entry of the table escaped.
SubstitutionTable EscapeEntries(const SubstitutionTable& table);
