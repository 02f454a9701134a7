#pragma once

#include "ui/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// The window's menu command with that item number, searched through every menu and submenu;
// nullptr when the menus hold none.
inline QAction* FindMenuCommand(const MainWindow& window, int item)
{
    QList<QMenu*> menus;
    for (QAction* a : window.menuBar()->actions())
        menus << a->menu();
    while (!menus.isEmpty()) {
        for (QAction* a : menus.takeFirst()->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (!a->isSeparator() && a->data().toInt() == item)
                return a;
        }
    }
    return nullptr;
}

// Chooses the command the way a click in the menu does; false when the menus hold no such item.
inline bool ChooseMenuCommand(const MainWindow& window, int item)
{
    QAction* action = FindMenuCommand(window, item);
    if (action == nullptr)
        return false;
    action->trigger();
    return true;
}
