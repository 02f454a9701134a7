#pragma once

#include "table/SubstitutionTable.h"

#include <string>
#include <vector>

// A table that a text may already be in: a standard code page or a keyboard-layout preset.
struct StandardTable
{
    std::string name; // "Windows-1251", "KOI8-R", ..., "QWERTY/ЯВЕРТЫ" in Windows-1251
    SubstitutionTable table;
};

// Windows-1251 (the plain table) first, then the code pages in menu order, then the two
// layout presets (capitals, then small letters).
const std::vector<StandardTable>& StandardTables();
