#include "ui/MenuBar.h"

#include "ui/FloppyImage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

const std::vector<MenuDescription>& MenuTree()
{
    using E = MenuEntry;
    static const std::vector<MenuDescription> tree = {
        {"Файло",
         {{E::Command, 1, "Открыть набор..."},
          {E::Separator, 0, ""},
          {E::Command, 0, "Сохранить набор..."},
          {E::Separator, 0, ""},
          {E::Command, 2, "Выход"}}},
        {"Правка",
         {{E::Command, 14, "Вырезать\tCtrl+X"},
          {E::Command, 15, "Копировать\tCtrl+C"},
          {E::Separator, 0, ""},
          {E::Command, 13, "Вставить\tCtrl+V"},
          {E::Separator, 0, ""},
          {E::Command, 16, "Выбрать все\tCtrl+A"},
          {E::Separator, 0, ""}}},
        {"Текст",
         {{E::Command, 4, "Простой набор"},
          {E::Separator, 0, ""},
          {E::Command, 3, "Подстановка"},
          {E::Separator, 0, ""},
          {E::Command, 5, "Убрать коды 0-31"},
          {E::Command, 6, "Заменить коды 0-31 кроме 09/10/13 пробелами"},
          {E::Command, 10, "Убрать коды 0-31 кроме 09/10/13"},
          {E::Separator, 0, ""},
          {E::Command, 8, "qwerty/яверты"},
          {E::Command, 7, "QWERTY/ЯВЕРТЫ"},
          {E::Separator, 0, ""},
          {E::Command, 9, "Разбить длиной N..."},
          {E::SubmenuStart, 0, "CAPS LOCK"},
          {E::Command, 11, "После точки(.)"},
          {E::Command, 12, "после пробела"},
          {E::SubmenuEnd, 0, ""}}},
    };
    return tree;
}

void BuildMenu(QMenuBar& bar, const std::function<void(int item)>& onCommand)
{
    const QPixmap floppy = QPixmap::fromImage(FloppyImage());
    for (const MenuDescription& description : MenuTree()) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(description.title));
        QMenu* target = menu;
        for (const MenuEntry& entry : description.entries) {
            switch (entry.kind) {
            case MenuEntry::Command: {
                QAction* action = target->addAction(QString::fromUtf8(entry.label));
                action->setData(entry.item);
                if (entry.item == 0)
                    action->setIcon(floppy);
                QObject::connect(action, &QAction::triggered, &bar,
                                 [onCommand, item = entry.item] { onCommand(item); });
                break;
            }
            case MenuEntry::Separator:
                target->addSeparator();
                break;
            case MenuEntry::SubmenuStart:
                target = menu->addMenu(QString::fromUtf8(entry.label));
                break;
            case MenuEntry::SubmenuEnd:
                target = menu;
                break;
            }
        }
    }
}
