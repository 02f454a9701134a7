/*
 * Gives tests two fixed starting points: a fresh table with the plain preset applied, and a text
 * of all non-zero bytes.
 */
#pragma once

#include "table/Presets.h"
#include "table/SubstitutionTable.h"

#include <string>

inline SubstitutionTable PlainTable()
{
    SubstitutionTable table;
    ApplyPreset(table, PresetType::Plain);
    return table;
}

// Every byte value 1-255 once, in ascending order.
inline std::string AllNonZeroBytes()
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}
