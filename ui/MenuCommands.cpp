#include "ui/MenuCommands.h"

#include "ui/CharsetCommands.h"
#include "ui/EditCommands.h"
#include "ui/MainWindow.h"
#include "ui/ReshapeCommands.h"
#include "ui/TableCommands.h"

void RunMenuCommand(MainWindow& window, int item)
{
    switch (item) {
    case 0:
        SaveCharsetFile(window);
        break;
    case 1:
        OpenCharsetFile(window);
        break;
    case 2:
        window.close();
        break;
    case 3:
        RunSubstitutionCommand(window);
        break;
    case 4:
        RunPresetCommand(window, PresetType::Plain);
        break;
    case 5:
        RunPresetCommand(window, PresetType::ControlsToSpace);
        break;
    case 6:
        RunPresetCommand(window, PresetType::ControlsToSpaceExceptTabCrLf);
        break;
    case 7:
        RunLayoutCommand(window, false);
        break;
    case 8:
        RunLayoutCommand(window, true);
        break;
    case 9:
        RunSplitCommand(window);
        break;
    case 10:
        RunPresetCommand(window, PresetType::ControlsToEmptyExceptTabCrLf);
        break;
    case 11:
        RunCapitaliseCommand(window, Capitalisation::AfterPeriod);
        break;
    case 12:
        RunCapitaliseCommand(window, Capitalisation::AfterSpace);
        break;
    case 13:
        SendEditCommand(window, EditCommand::Paste);
        break;
    case 14:
        SendEditCommand(window, EditCommand::Cut);
        break;
    case 15:
        SendEditCommand(window, EditCommand::Copy);
        break;
    case 16:
        SendEditCommand(window, EditCommand::SelectAll);
        break;
    default:
        break;
    }
}
