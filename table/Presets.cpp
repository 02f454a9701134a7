/*
 * Fills a substitution table by overwriting entries: from a rule for control characters, from a
 * string, or from the layout pairs. Calls can be stacked on one table, and where two of them write
 * the same entry the later one wins.
 */
#include "table/Presets.h"

#include "table/CaseConversion.h"
#include "table/LayoutPairs.h"

#include <algorithm>

namespace {

bool IsTabCrLf(int code)
{
    return code == '\t' || code == '\n' || code == '\r';
}

} // namespace

void ApplyPreset(SubstitutionTable& table, PresetType type)
{
    if (type == PresetType::ControlsToEmptyExceptTabCrLf) {
        for (int n = 0; n <= 31; ++n) {
            if (!IsTabCrLf(n))
                table.setEntry(n, std::string());
        }
    } else {
        // Plain gives every entry its own character again, while the two space presets stop at 31
        // and leave earlier edits above it alone.
        const int bound = type == PresetType::Plain ? 255 : 31;
        for (int n = 0; n <= bound; ++n) {
            int v = n;
            if (type == PresetType::ControlsToSpace ||
                (type == PresetType::ControlsToSpaceExceptTabCrLf && !IsTabCrLf(n)))
                v = ' ';
            table.setEntry(n, OneCharText(v));
        }
    }
    // Comes after the loops, which have already written entry 0 as empty or as a space.
    table.setEntry(0, "{0}");
}

void ApplySubstitutionString(SubstitutionTable& table, std::string_view substitution)
{
    // With "AB" last is 2: entries 0 and 1 get A, entry 2 gets B. An empty string gives 0, and
    // entry 0 alone becomes empty.
    const int last = std::min<std::size_t>(substitution.size(), SubstitutionTable::Size - 1);
    for (int i = 0; i <= last; ++i) {
        const std::size_t position = std::max(i, 1); // 1-based; position 0 reads as 1
        const std::uint8_t code = position <= substitution.size()
                                      ? static_cast<std::uint8_t>(substitution[position - 1])
                                      : 0;
        table.setEntry(i, OneCharText(code));
    }
}

void ApplyLayoutPreset(SubstitutionTable& table, bool lowercase)
{
    for (auto [code, replacement] : LayoutPairs) {
        if (lowercase) {
            // The key is converted too; when two codes convert to the same one, the later pair
            // wins.
            code = ToLower1251(code);
            replacement = ToLower1251(replacement);
        }
        table.setEntry(code, OneCharText(replacement));
    }
}
