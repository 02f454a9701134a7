/*
 * Builds the list of known tables on first use and selects from it by the text's share of
 * upper-half bytes. The list is static and constant, so the pointers that StandardTablesFor
 * returns stay valid after the call.
 */
#include "analysis/StandardTables.h"

#include "table/CodePages.h"
#include "table/Presets.h"

const std::vector<StandardTable>& StandardTables()
{
    static const std::vector<StandardTable> tables = [] {
        std::vector<StandardTable> list;
        SubstitutionTable plain;
        ApplyPreset(plain, PresetType::Plain);
        list.push_back({"Windows-1251", plain});
        for (const CodePageInfo& info : CodePages) {
            // Already listed first as the plain table.
            if (info.codePage != CodePage::Windows1251)
                list.push_back({std::string(info.label), CodePageTable(info.codePage)});
        }
        for (const bool lowercase : {false, true}) {
            SubstitutionTable layout = plain;
            ApplyLayoutPreset(layout, lowercase);
            // The preset's menu labels, in Windows-1251.
            list.push_back(
                {lowercase ? "qwerty/\xFF\xE2\xE5\xF0\xF2\xFB" : "QWERTY/\xDF\xC2\xC5\xD0\xD2\xDB",
                 layout, true});
        }
        return list;
    }();
    return tables;
}

std::vector<const StandardTable*> StandardTablesFor(double upperHalfShare)
{
    std::vector<const StandardTable*> tables;
    for (const StandardTable& standard : StandardTables()) {
        // A share of 0.02 keeps the layout presets, 0.03 drops them; code pages stay whatever the
        // share.
        if (!standard.layout || upperHalfShare < 0.03)
            tables.push_back(&standard);
    }
    return tables;
}
