/*
 * Turns the menu tree into Qt menus and gives each command's action its MenuItem as data. Choosing
 * an action hands that item to the caller's callback, so nothing here runs a command itself.
 * MenuItemOf reads the item back from the same data.
 */
#include "ui/MenuBar.h"

#include "ui/FloppyImage.h"
#include "ui/MenuCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace {

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The label, and after a tab the shortcut, which the menu shows right-aligned in its own column.
QString LabelOf(const MenuEntry& entry)
{
    QString label = ToQString(entry.label);
    // The tab text only displays the shortcut; no key is bound here.
    if (!entry.shortcut.empty())
        label += QLatin1Char('\t') + ToQString(entry.shortcut);
    return label;
}

} // namespace

void BuildMenu(QMenuBar& bar, const std::function<void(MenuItem item)>& onCommand)
{
    const QPixmap floppy = QPixmap::fromImage(FloppyImage());
    for (const MenuDescription& description : MenuTree()) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(description.title));
        // Qt hides a separator at the end of a menu unless told not to; "Правка" ends with one.
        menu->setSeparatorsCollapsible(false);
        // SubmenuEnd returns here and SubmenuStart adds to the top menu, so submenus go one level
        // deep.
        QMenu* target = menu;
        for (const MenuEntry& entry : description.entries) {
            switch (entry.kind) {
            case MenuEntry::Command: {
                QAction* action = target->addAction(LabelOf(entry));
                action->setData(QVariant::fromValue(entry.item));
                if (entry.item == MenuItem::SaveCharset)
                    action->setIcon(floppy);
                // The callback is copied into the connection, so the caller's function object need
                // not outlive this call.
                QObject::connect(action, &QAction::triggered, &bar,
                                 [onCommand, item = entry.item] { onCommand(item); });
                break;
            }
            case MenuEntry::Separator:
                target->addSeparator();
                break;
            case MenuEntry::SubmenuStart:
                target = menu->addMenu(ToQString(entry.label));
                break;
            case MenuEntry::SubmenuEnd:
                target = menu;
                break;
            }
        }
    }
}

std::optional<MenuItem> MenuItemOf(const QAction& action)
{
    // The type is tested, not the value: SaveCharset is 0, which an empty variant would also
    // convert to.
    if (action.data().metaType() != QMetaType::fromType<MenuItem>())
        return std::nullopt;
    return action.data().value<MenuItem>();
}
