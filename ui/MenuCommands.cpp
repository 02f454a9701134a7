/*
 * Holds the menus as data: each command row ties an item and its label to a function that takes
 * the CommandContext. Small builders make the rows, binding a preset, code page or other choice
 * into the function, and MenuTree keeps the result for the life of the program. RunMenuCommand
 * looks an item up in that tree and calls its function, so a menu choice and a key that passes the
 * same item do the same work.
 */
#include "ui/MenuCommands.h"

#include "table/CodePages.h"
#include "table/Presets.h"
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

using Context = const CommandContext&;
using I = MenuItem;

// The find bar searches the pane that has the focus, or the one it searched before.
void OpenFindBar(Context c)
{
    // Null when no widget of the program has the focus; it then matches neither pane and the bar
    // is opened with no pane named.
    const QWidget* focused = QApplication::focusWidget();
    std::optional<FindBar::Pane> pane;
    if (focused == &c.source)
        pane = FindBar::Pane::Source;
    else if (focused == &c.output)
        pane = FindBar::Pane::Output;
    c.findBar.open(pane);
}

MenuEntry Command(MenuItem item, std::string_view label, MenuAction action)
{
    return {MenuEntry::Command, item, label, {}, std::move(action)};
}

MenuEntry Command(MenuItem item, std::string_view label, std::string_view shortcut,
                  MenuAction action)
{
    return {MenuEntry::Command, item, label, shortcut, std::move(action)};
}

// Captures the command by value, since the function runs long after this builder has returned.
MenuEntry Edit(MenuItem item, std::string_view label, std::string_view shortcut,
               EditCommand command)
{
    return Command(item, label, shortcut, [command](Context c) { SendEditCommand(c, command); });
}

MenuEntry Preset(MenuItem item, std::string_view label, PresetType type)
{
    return Command(item, label, [type](Context c) { RunPresetCommand(c.tableChanges, type); });
}

// The two layout rows differ in this flag: true for "qwerty/яверты", false for "QWERTY/ЯВЕРТЫ".
MenuEntry Layout(MenuItem item, std::string_view label, bool lowercase)
{
    return Command(item, label,
                   [lowercase](Context c) { RunLayoutCommand(c.tableChanges, lowercase); });
}

// A command of "Кодировки", under the label the code page has wherever it is named.
MenuEntry CodePageEntry(MenuItem item, CodePage codePage)
{
    // The entry keeps a view of this label, not a copy, so the code page's text must last as long
    // as the tree.
    return Command(item, CodePageInfoOf(codePage).label,
                   [codePage](Context c) { RunCodePageCommand(c.tableChanges, codePage); });
}

// Unlike the presets, this works on the two panes and is not handed the table changes.
MenuEntry Capitalise(MenuItem item, std::string_view label, Capitalisation rule)
{
    return Command(item, label,
                   [rule](Context c) { RunCapitaliseCommand(c.source, c.output, rule); });
}

// Copied into the tree wherever it is named. Its item stays zero, the same number as SaveCharset,
// so `item` means something only after `kind` has been checked.
const MenuEntry Separator{MenuEntry::Separator};

MenuEntry Submenu(std::string_view title)
{
    return {MenuEntry::SubmenuStart, {}, title};
}

// Sends the entries after it back to the top menu; without it they would land in the submenu.
const MenuEntry SubmenuEnd{MenuEntry::SubmenuEnd};

} // namespace

const std::vector<MenuDescription>& MenuTree()
{
    // Built on the first call and kept until exit, so references to its entries stay valid. The
    // rows copy Separator and SubmenuEnd, so that first call must come after this file's constants
    // are initialised.
    static const std::vector<MenuDescription> tree = {
        {"Файло",
         {
             Command(I::OpenCharset, "Открыть набор...",
                     [](Context c) { OpenCharsetFile(c.tableChanges, c.prompts); }),
             Separator,
             Command(I::SaveCharset, "Сохранить набор...",
                     [](Context c) { SaveCharsetFile(c.tableChanges, c.prompts); }),
             Separator,
             Command(I::Exit, "Выход", [](Context c) { c.quit(); }),
         }},
        {"Правка",
         {
             Edit(I::Cut, "Вырезать", "Ctrl+X", EditCommand::Cut),
             Edit(I::Copy, "Копировать", "Ctrl+C", EditCommand::Copy),
             Separator,
             Edit(I::Paste, "Вставить", "Ctrl+V", EditCommand::Paste),
             Separator,
             Edit(I::SelectAll, "Выбрать все", "Ctrl+A", EditCommand::SelectAll),
             Separator,
         }},
        {"Текст",
         {
             Preset(I::PlainPreset, "Простой набор", PresetType::Plain),
             Separator,
             Command(
                 I::SubstitutionString, "Подстановка",
                 [](Context c) { RunSubstitutionCommand(c.tableChanges, c.substitutionField); }),
             Separator,
             Preset(I::ControlsToSpace, "Убрать коды 0-31", PresetType::ControlsToSpace),
             Preset(I::ControlsToSpaceExceptTabCrLf, "Заменить коды 0-31 кроме 09/10/13 пробелами",
                    PresetType::ControlsToSpaceExceptTabCrLf),
             Preset(I::ControlsToEmptyExceptTabCrLf, "Убрать коды 0-31 кроме 09/10/13",
                    PresetType::ControlsToEmptyExceptTabCrLf),
             Separator,
             Layout(I::LayoutLowerCase, "qwerty/яверты", true),
             Layout(I::LayoutUpperCase, "QWERTY/ЯВЕРТЫ", false),
             Separator,
             Command(I::SplitIntoLines, "Разбить длиной N...",
                     [](Context c) { RunSplitCommand(c.source, c.prompts, c.refreshOutput); }),
             Submenu("CAPS LOCK"),
             Capitalise(I::CapitaliseAfterPeriod, "После точки(.)", Capitalisation::AfterPeriod),
             Capitalise(I::CapitaliseAfterSpace, "после пробела", Capitalisation::AfterSpace),
             SubmenuEnd,
         }},
        {"Кодировки",
         {
             CodePageEntry(I::CodePageKoi8R, CodePage::Koi8R),
             CodePageEntry(I::CodePageKoi8U, CodePage::Koi8U),
             CodePageEntry(I::CodePageCp866, CodePage::Cp866),
             CodePageEntry(I::CodePageIso8859_5, CodePage::Iso8859_5),
             CodePageEntry(I::CodePageMacCyrillic, CodePage::MacCyrillic),
             CodePageEntry(I::CodePageWindows1251, CodePage::Windows1251),
         }},
        {"Анализ",
         {
             Command(I::Undo, "Отменить", "Ctrl+Z", [](Context c) { c.tableChanges.undo(); }),
             Command(I::Redo, "Повторить", "Ctrl+Y", [](Context c) { c.tableChanges.redo(); }),
             Separator,
             Command(I::OpenText, "Открыть текст...", RunOpenTextCommand),
             Command(I::Reread, "Перечитать", RunRereadCommand),
             Separator,
             Command(I::Find, "Найти...", OpenFindBar),
             Separator,
             Command(I::AnalysisWindow, "Окно анализа", [](Context c) { c.analysisWindow.open(); }),
         }},
    };
    return tree;
}

void RunMenuCommand(const CommandContext& context, MenuItem item)
{
    for (const MenuDescription& menu : MenuTree()) {
        for (const MenuEntry& entry : menu.entries) {
            // Looking for SaveCharset (0) by item alone would stop at the first separator in
            // "Файло", which stands above that command and has an empty function; calling one
            // throws.
            if (entry.kind == MenuEntry::Command && entry.item == item) {
                entry.action(context);
                // The first match ends the search, so an item listed twice would run its upper
                // row.
                return;
            }
        }
    }
}
