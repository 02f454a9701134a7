/*
 * Turns the number of a chosen menu item into a call on the objects that the context refers to. No
 * state is kept here between commands: the panes, the table changes, the prompts and the windows
 * arrive in CommandContext, and a handler gets just the parts it works on, or the whole context.
 * The presets, layouts, code pages and the substitution string go through c.tableChanges, the same
 * object that Undo and Redo act on.
 */
#include "ui/MenuCommands.h"

#include "ui/AnalysisWindow.h"
#include "ui/CharsetCommands.h"
#include "ui/CommandContext.h"
#include "ui/EditCommands.h"
#include "ui/FindBar.h"
#include "ui/ReshapeCommands.h"
#include "ui/SourceFileCommands.h"
#include "ui/TableChanges.h"
#include "ui/TableCommands.h"
#include "ui/TextPane.h"

#include <QApplication>

namespace {

// The find bar searches the pane that has the focus, or the one it searched before.
void OpenFindBar(const CommandContext& c)
{
    // Null when no widget of the program has the focus. Null matches neither pane, and neither
    // does a field of another widget, so the choice is then left to the find bar.
    const QWidget* focused = QApplication::focusWidget();
    std::optional<FindBar::Pane> pane;
    if (focused == &c.source)
        pane = FindBar::Pane::Source;
    else if (focused == &c.output)
        pane = FindBar::Pane::Output;
    c.findBar.open(pane);
}

} // namespace

void RunMenuCommand(const CommandContext& c, MenuItem item)
{
    // The cases cover the whole enumeration and there is no default, so a compiler that warns of
    // unhandled enumerators points here when MenuItem grows.
    switch (item) {
    case MenuItem::SaveCharset:
        SaveCharsetFile(c.tableChanges, c.prompts);
        break;
    case MenuItem::OpenCharset:
        OpenCharsetFile(c.tableChanges, c.prompts);
        break;
    case MenuItem::Exit:
        c.quit();
        break;
    case MenuItem::SubstitutionString:
        RunSubstitutionCommand(c.tableChanges, c.substitutionField);
        break;
    case MenuItem::PlainPreset:
        RunPresetCommand(c.tableChanges, PresetType::Plain);
        break;
    case MenuItem::ControlsToSpace:
        RunPresetCommand(c.tableChanges, PresetType::ControlsToSpace);
        break;
    case MenuItem::ControlsToSpaceExceptTabCrLf:
        RunPresetCommand(c.tableChanges, PresetType::ControlsToSpaceExceptTabCrLf);
        break;
    case MenuItem::LayoutUpperCase:
        // The flag is true for the lower case layout, false for the upper case one.
        RunLayoutCommand(c.tableChanges, false);
        break;
    case MenuItem::LayoutLowerCase:
        RunLayoutCommand(c.tableChanges, true);
        break;
    case MenuItem::SplitIntoLines:
        RunSplitCommand(c.source, c.prompts, c.refreshOutput);
        break;
    case MenuItem::ControlsToEmptyExceptTabCrLf:
        RunPresetCommand(c.tableChanges, PresetType::ControlsToEmptyExceptTabCrLf);
        break;
    case MenuItem::CapitaliseAfterPeriod:
        // No refresh is passed, unlike for the split above: the result goes straight into the
        // output pane, and decoding the source again would overwrite it.
        RunCapitaliseCommand(c.source, c.output, Capitalisation::AfterPeriod);
        break;
    case MenuItem::CapitaliseAfterSpace:
        RunCapitaliseCommand(c.source, c.output, Capitalisation::AfterSpace);
        break;
    case MenuItem::Paste:
        SendEditCommand(c, EditCommand::Paste);
        break;
    case MenuItem::Cut:
        SendEditCommand(c, EditCommand::Cut);
        break;
    case MenuItem::Copy:
        SendEditCommand(c, EditCommand::Copy);
        break;
    case MenuItem::SelectAll:
        SendEditCommand(c, EditCommand::SelectAll);
        break;
    case MenuItem::Undo:
        // Undo and Redo step through the changes of the table; they are not sent on as edit
        // commands like Paste and Cut.
        c.tableChanges.undo();
        break;
    case MenuItem::Redo:
        c.tableChanges.redo();
        break;
    case MenuItem::CodePageKoi8R:
        RunCodePageCommand(c.tableChanges, CodePage::Koi8R);
        break;
    case MenuItem::CodePageKoi8U:
        RunCodePageCommand(c.tableChanges, CodePage::Koi8U);
        break;
    case MenuItem::CodePageCp866:
        RunCodePageCommand(c.tableChanges, CodePage::Cp866);
        break;
    case MenuItem::CodePageIso8859_5:
        RunCodePageCommand(c.tableChanges, CodePage::Iso8859_5);
        break;
    case MenuItem::CodePageMacCyrillic:
        RunCodePageCommand(c.tableChanges, CodePage::MacCyrillic);
        break;
    case MenuItem::CodePageWindows1251:
        RunCodePageCommand(c.tableChanges, CodePage::Windows1251);
        break;
    case MenuItem::OpenText:
        // Takes the whole context because a successful load also stores the path in c.sourcePath,
        // which Reread loads again.
        RunOpenTextCommand(c);
        break;
    case MenuItem::Reread:
        RunRereadCommand(c);
        break;
    case MenuItem::Find:
        OpenFindBar(c);
        break;
    case MenuItem::AnalysisWindow:
        c.analysisWindow.open();
        break;
    }
}
