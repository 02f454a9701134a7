#include "ui/TableCommands.h"

#include "ui/CellGrid.h"
#include "ui/OutputRefresh.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

namespace {

// Every one of these commands writes entry 0, the one cell that can differ from its entry,
// so showing the whole table brings every cell in line with its entry.
void ShowTableAndRefresh(const SubstitutionTable& table, CellGrid& cells,
                         const OutputRefresh& refreshOutput)
{
    cells.showEntries(table);
    refreshOutput();
}

} // namespace

void RunPresetCommand(SubstitutionTable& table, CellGrid& cells, const OutputRefresh& refreshOutput,
                      PresetType type)
{
    ApplyPreset(table, type);
    ShowTableAndRefresh(table, cells, refreshOutput);
}

void RunSubstitutionCommand(SubstitutionTable& table, CellGrid& cells,
                            const OutputRefresh& refreshOutput, const QLineEdit& substitutionField)
{
    ApplySubstitutionString(table, FromWidgetText(substitutionField.text()));
    ShowTableAndRefresh(table, cells, refreshOutput);
}

void RunLayoutCommand(SubstitutionTable& table, CellGrid& cells, const OutputRefresh& refreshOutput,
                      bool lowercase)
{
    ApplyLayoutPreset(table, lowercase);
    ShowTableAndRefresh(table, cells, refreshOutput);
}
