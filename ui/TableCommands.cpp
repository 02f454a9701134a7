#include "ui/TableCommands.h"

#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

namespace {

// Every one of these commands writes entry 0, the one cell that can differ from its entry,
// so showing the whole table brings every cell in line with its entry.
void FillTable(TableChanges& changes, const std::function<void(SubstitutionTable&)>& fill)
{
    changes.apply(
        [&fill](SubstitutionTable& table) {
            fill(table);
            return TableChanges::AllCells;
        },
        TableChanges::Output::Refresh);
}

} // namespace

void RunPresetCommand(TableChanges& changes, PresetType type)
{
    FillTable(changes, [type](SubstitutionTable& table) { ApplyPreset(table, type); });
}

void RunSubstitutionCommand(TableChanges& changes, const QLineEdit& substitutionField)
{
    const std::string substitution = FromWidgetText(substitutionField.text());
    FillTable(changes, [&substitution](SubstitutionTable& table) {
        ApplySubstitutionString(table, substitution);
    });
}

void RunLayoutCommand(TableChanges& changes, bool lowercase)
{
    FillTable(changes,
              [lowercase](SubstitutionTable& table) { ApplyLayoutPreset(table, lowercase); });
}

void RunCodePageCommand(TableChanges& changes, CodePage codePage)
{
    FillTable(changes, [codePage](SubstitutionTable& table) { table = CodePageTable(codePage); });
}
