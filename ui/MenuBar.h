#pragma once

#include <functional>
#include <optional>

class QAction;
class QMenuBar;

// The menu items by their fixed numbers, the numbers a menu command carries. Items of menus
// added after "Текст" take the numbers after SelectAll; a new item takes the next number.
enum class MenuItem
{
    SaveCharset = 0,
    OpenCharset = 1,
    Exit = 2,
    SubstitutionString = 3,
    PlainPreset = 4,
    ControlsToSpace = 5,
    ControlsToSpaceExceptTabCrLf = 6,
    LayoutUpperCase = 7,
    LayoutLowerCase = 8,
    SplitIntoLines = 9,
    ControlsToEmptyExceptTabCrLf = 10,
    CapitaliseAfterPeriod = 11,
    CapitaliseAfterSpace = 12,
    Paste = 13,
    Cut = 14,
    Copy = 15,
    SelectAll = 16,
    Undo = 17,
    Redo = 18,
    CodePageKoi8R = 19,
    CodePageKoi8U = 20,
    CodePageCp866 = 21,
    CodePageIso8859_5 = 22,
    CodePageMacCyrillic = 23,
    CodePageWindows1251 = 24,
    OpenText = 25,
    Reread = 26,
    Find = 27,
    AnalysisWindow = 28,
};

// Builds the menu bar from the menu tree (MenuTree, ui/MenuCommands.h). Choosing a command calls
// `onCommand` with its item. The item to save a charset file gets the floppy picture; no label
// has an access key.
void BuildMenu(QMenuBar& bar, const std::function<void(MenuItem item)>& onCommand);

// The item of a command that BuildMenu made; none for a separator or a submenu.
std::optional<MenuItem> MenuItemOf(const QAction& action);
