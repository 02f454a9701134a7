/*
 * Asks about saving only when the table has unsaved changes, and lets the save's own result decide
 * whether the program may end.
 */
#include "ui/QuitQuestion.h"

#include "ui/CharsetCommands.h"
#include "ui/Prompts.h"
#include "ui/TableChanges.h"

bool MayQuit(TableChanges& changes, Prompts& prompts)
{
    if (!changes.isUnsaved())
        return true;
    switch (prompts.askSaveTable()) {
    case Prompts::SaveAnswer::Save:
        return SaveCharsetFile(changes, prompts);
    case Prompts::SaveAnswer::Discard:
        return true;
    case Prompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}
