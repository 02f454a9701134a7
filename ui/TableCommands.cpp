#include "ui/TableCommands.h"

#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

namespace {

// The command writes the entries it changes, which lose their mark of being set by hand, and
// entry 0, the one cell that can differ from its entry; the other cells show their entries.
void FillTable(TableChanges& changes, const std::function<void(SubstitutionTable&)>& fill)
{
    changes.apply(
        [&fill](SubstitutionTable& table) {
            const SubstitutionTable before = table;
            fill(table);
            TableChanges::Cells written;
            for (int code = 0; code < SubstitutionTable::Size; ++code)
                written[code] = code == 0 || table.entry(code) != before.entry(code);
            return written;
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
