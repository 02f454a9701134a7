#include "ui/MenuBar.h"

#include "table/CodePages.h"
#include "ui/FloppyImage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace {

// A command of "Кодировки", under the label the code page has wherever it is named.
MenuEntry CodePageCommand(MenuItem item, CodePage codePage)
{
    return {MenuEntry::Command, item, CodePageInfoOf(codePage).label};
}

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

const std::vector<MenuDescription>& MenuTree()
{
    using E = MenuEntry;
    using I = MenuItem;
    static const std::vector<MenuDescription> tree = {
        {"Файло",
         {{E::Command, I::OpenCharset, "Открыть набор..."},
          {E::Separator},
          {E::Command, I::SaveCharset, "Сохранить набор..."},
          {E::Separator},
          {E::Command, I::Exit, "Выход"}}},
        {"Правка",
         {{E::Command, I::Cut, "Вырезать\tCtrl+X"},
          {E::Command, I::Copy, "Копировать\tCtrl+C"},
          {E::Separator},
          {E::Command, I::Paste, "Вставить\tCtrl+V"},
          {E::Separator},
          {E::Command, I::SelectAll, "Выбрать все\tCtrl+A"},
          {E::Separator}}},
        {"Текст",
         {{E::Command, I::PlainPreset, "Простой набор"},
          {E::Separator},
          {E::Command, I::SubstitutionString, "Подстановка"},
          {E::Separator},
          {E::Command, I::ControlsToSpace, "Убрать коды 0-31"},
          {E::Command, I::ControlsToSpaceExceptTabCrLf,
           "Заменить коды 0-31 кроме 09/10/13 пробелами"},
          {E::Command, I::ControlsToEmptyExceptTabCrLf, "Убрать коды 0-31 кроме 09/10/13"},
          {E::Separator},
          {E::Command, I::LayoutLowerCase, "qwerty/яверты"},
          {E::Command, I::LayoutUpperCase, "QWERTY/ЯВЕРТЫ"},
          {E::Separator},
          {E::Command, I::SplitIntoLines, "Разбить длиной N..."},
          {E::SubmenuStart, {}, "CAPS LOCK"},
          {E::Command, I::CapitaliseAfterPeriod, "После точки(.)"},
          {E::Command, I::CapitaliseAfterSpace, "после пробела"},
          {E::SubmenuEnd}}},
        {"Кодировки",
         {CodePageCommand(I::CodePageKoi8R, CodePage::Koi8R),
          CodePageCommand(I::CodePageKoi8U, CodePage::Koi8U),
          CodePageCommand(I::CodePageCp866, CodePage::Cp866),
          CodePageCommand(I::CodePageIso8859_5, CodePage::Iso8859_5),
          CodePageCommand(I::CodePageMacCyrillic, CodePage::MacCyrillic),
          CodePageCommand(I::CodePageWindows1251, CodePage::Windows1251)}},
        {"Анализ",
         {{E::Command, I::Undo, "Отменить\tCtrl+Z"},
          {E::Command, I::Redo, "Повторить\tCtrl+Y"},
          {E::Separator},
          {E::Command, I::OpenText, "Открыть текст..."},
          {E::Command, I::Reread, "Перечитать"},
          {E::Separator},
          {E::Command, I::Find, "Найти..."},
          {E::Separator},
          {E::Command, I::AnalysisWindow, "Окно анализа"}}},
    };
    return tree;
}

void BuildMenu(QMenuBar& bar, const std::function<void(MenuItem item)>& onCommand)
{
    const QPixmap floppy = QPixmap::fromImage(FloppyImage());
    for (const MenuDescription& description : MenuTree()) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(description.title));
        // Qt hides a separator at the end of a menu unless told not to; "Правка" ends with one.
        menu->setSeparatorsCollapsible(false);
        QMenu* target = menu;
        for (const MenuEntry& entry : description.entries) {
            switch (entry.kind) {
            case MenuEntry::Command: {
                QAction* action = target->addAction(ToQString(entry.label));
                action->setData(QVariant::fromValue(entry.item));
                if (entry.item == MenuItem::SaveCharset)
                    action->setIcon(floppy);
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
    if (action.data().metaType() != QMetaType::fromType<MenuItem>())
        return std::nullopt;
    return action.data().value<MenuItem>();
}
