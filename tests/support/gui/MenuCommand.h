#pragma once

#include "ui/MainWindow.h"
#include "ui/MenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Every command of the menus and their submenus, menu by menu.
inline QList<QAction*> AllMenuCommands(const QMenuBar& bar)
{
    QList<QAction*> commands;
    QList<QMenu*> menus;
    for (QAction* a : bar.actions())
        menus << a->menu();
    while (!menus.isEmpty()) {
        for (QAction* a : menus.takeFirst()->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (!a->isSeparator())
                commands << a;
        }
    }
    return commands;
}

// The window's menu command for the item; nullptr when the menus hold none.
inline QAction* FindMenuCommand(const MainWindow& window, MenuItem item)
{
    for (QAction* a : AllMenuCommands(*window.menuBar())) {
        if (MenuItemOf(*a) == item)
            return a;
    }
    return nullptr;
}

// Chooses the command the way a click in the menu does; false when the menus hold no such item.
inline bool ChooseMenuCommand(const MainWindow& window, MenuItem item)
{
    QAction* action = FindMenuCommand(window, item);
    if (action == nullptr)
        return false;
    action->trigger();
    return true;
}
