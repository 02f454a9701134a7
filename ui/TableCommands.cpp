#include "ui/TableCommands.h"

#include "ui/CellGrid.h"
#include "ui/MainWindow.h"
#include "ui/WidgetText.h"

#include <QLineEdit>

namespace {

// Every one of these commands writes entry 0, the one cell that can differ from its entry,
// so showing the whole table brings every cell in line with its entry.
void ShowTableAndRefresh(MainWindow& window)
{
    window.cells().showEntries(window.table());
    window.refreshOutput();
}

} // namespace

void RunPresetCommand(MainWindow& window, PresetType type)
{
    ApplyPreset(window.table(), type);
    ShowTableAndRefresh(window);
}

void RunSubstitutionCommand(MainWindow& window)
{
    ApplySubstitutionString(window.table(), FromWidgetText(window.substitutionField()->text()));
    ShowTableAndRefresh(window);
}

void RunLayoutCommand(MainWindow& window, bool lowercase)
{
    ApplyLayoutPreset(window.table(), lowercase);
    ShowTableAndRefresh(window);
}
