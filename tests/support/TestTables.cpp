/*
 * Builds substitution tables and byte strings that tests use as input.
 */
#include "TestTables.h"

#include "table/Presets.h"

SubstitutionTable PlainTable()
{
    SubstitutionTable table;
    ApplyPreset(table, PresetType::Plain);
    return table;
}

SubstitutionTable IdentityTable()
{
    SubstitutionTable table;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, std::string(1, static_cast<char>(c)));
    return table;
}

std::string AllNonZeroBytes()
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

std::string RandomStorableEntry(std::mt19937& random, std::size_t maxLength)
{
    // Both bounds are inclusive, so an empty entry can come up.
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string entry(length(random), ' ');
    for (char& c : entry) {
        // Redraws on CR or LF, which keeps the drawn length and the remaining byte values equally
        // likely; zero is excluded by the range's lower bound.
        do
            c = static_cast<char>(byte(random));
        while (c == '\r' || c == '\n');
    }
    return entry;
}
