#pragma once

#include "table/SubstitutionTable.h"
#include "ui/CommandContext.h"
#include "ui/MainWindow.h"
#include "ui/TableChanges.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

// Changes the window's table as its commands do, through the one gate (TableChanges): the
// cells of the entries that change show them, the change is one step that undo takes back, and
// the question before quitting knows of it. The output stays as it is unless told to refresh.
inline void ChangeTable(const MainWindow& window,
                        const std::function<void(SubstitutionTable& table)>& edit,
                        TableChanges::Output output = TableChanges::Output::Keep)
{
    window.context().tableChanges.apply(
        [&edit](SubstitutionTable& table) {
            const SubstitutionTable before = table;
            edit(table);
            TableChanges::Cells changed;
            for (int code = 0; code < SubstitutionTable::Size; ++code) {
                const auto byte = static_cast<std::uint8_t>(code);
                changed[code] = table.entry(byte) != before.entry(byte);
            }
            return changed;
        },
        output);
}

// Sets each of the codes to its text.
inline void SetEntries(const MainWindow& window,
                       std::initializer_list<std::pair<std::uint8_t, std::string>> entries,
                       TableChanges::Output output = TableChanges::Output::Keep)
{
    ChangeTable(
        window,
        [entries](SubstitutionTable& table) {
            for (const auto& [code, text] : entries)
                table.setEntry(code, text);
        },
        output);
}

// Makes the whole table this one.
inline void SetTable(const MainWindow& window, const SubstitutionTable& table,
                     TableChanges::Output output = TableChanges::Output::Keep)
{
    ChangeTable(
        window, [&table](SubstitutionTable& own) { own = table; }, output);
}
