#pragma once

#include "table/SubstitutionTable.h"

#include <string>
#include <vector>

// A table that a text may already be in: a standard code page or a keyboard-layout preset.
struct StandardTable
{
    std::string name; // "Windows-1251", "KOI8-R", ..., "QWERTY/ЯВЕРТЫ" in Windows-1251
    SubstitutionTable table;
    bool layout = false; // a keyboard-layout preset: Cyrillic letters on ASCII codes
};

// Windows-1251 (the plain table) first, then the code pages in menu order, then the two
// layout presets (capitals, then small letters).
const std::vector<StandardTable>& StandardTables();

// The standard tables that may explain a text of which this share of the bytes is 0x80 or
// above: a text typed in a layout preset's code has its letters in ASCII and next to nothing
// in the upper half, so the presets are left out for other texts.
std::vector<const StandardTable*> StandardTablesFor(double upperHalfShare);
