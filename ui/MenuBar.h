#pragma once

#include <functional>
#include <vector>

class QMenuBar;

// An entry of a menu: a command with its item number, a separator, or the start or end of a
// submenu (whose label is the submenu's title).
struct MenuEntry
{
    enum Kind
    {
        Command,
        Separator,
        SubmenuStart,
        SubmenuEnd,
    };
    Kind kind;
    int item;          // Command only
    const char* label; // UTF-8; for Command, the text after a tab is the shortcut column
};

struct MenuDescription
{
    const char* title;
    std::vector<MenuEntry> entries;
};

// The three menus, left to right, each with its entries from the top.
const std::vector<MenuDescription>& MenuTree();

// Builds the menu bar. Choosing a command calls `onCommand` with its item number. Item 0 gets
// the floppy picture; no label has an access key.
void BuildMenu(QMenuBar& bar, const std::function<void(int item)>& onCommand);
