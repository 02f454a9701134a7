#pragma once

#include "table/SubstitutionTable.h"

#include <string_view>

enum class PresetType
{
    Plain = 0,
    ControlsToSpace = 1,
    ControlsToSpaceExceptTabCrLf = 2,
    ControlsToEmptyExceptTabCrLf = 3,
};

// Each of these writes entry 0 among others; entries it does not name keep their values.
void ApplyPreset(SubstitutionTable& table, PresetType type);

// Entries 0 and 1 get the first character of the string, entry k the k-th one; characters
// beyond the 255th have no entry and are dropped.
void ApplySubstitutionString(SubstitutionTable& table, std::string_view substitution);

void ApplyLayoutPreset(SubstitutionTable& table, bool lowercase);
