#pragma once

#include "ui/MenuBar.h"

#include <functional>
#include <string_view>
#include <vector>

struct CommandContext;

// What a command of the menu does, given the parts of the window it works on.
using MenuAction = std::function<void(const CommandContext& context)>;

// An entry of a menu: a command, a separator, or the start or end of a submenu (whose label is
// the submenu's title). A command carries its item, its label, the shortcut its label shows
// and what it does: adding a command is a row of MenuTree and the function it runs.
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
    MenuItem item = {};          // Command only
    std::string_view label = {}; // UTF-8
    std::string_view shortcut =
        {};                 // Command only: shown in the shortcut column, right of the label
    MenuAction action = {}; // Command only
};

struct MenuDescription
{
    const char* title;
    std::vector<MenuEntry> entries;
};

// The menus, left to right, each with its entries from the top.
const std::vector<MenuDescription>& MenuTree();

// Runs the command of a menu item; a value that names no item does nothing.
void RunMenuCommand(const CommandContext& context, MenuItem item);
