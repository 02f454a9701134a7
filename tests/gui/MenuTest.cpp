/*
 * Checks the main window's menus: their exact tree of texts, separators and submenus, how they
 * look, and what their commands do to the panes, the table and the focused control. Describe
 * flattens a live menu into lines and Command builds the expected lines from the same enum, so a
 * label attached to the wrong item fails even when its text is right. Commands are started with
 * RunMenuCommand, by triggering the action itself, or by key events sent to a widget. Tests that
 * need a window build a fresh WindowFixture, but the clipboard outlives it, so the tests that
 * paste set it first.
 */
#include "MenuCommand.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/FloppyImage.h"
#include "ui/MenuCommands.h"
#include "ui/WidgetText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include <set>

namespace {

using I = MenuItem;

// Paste comes first, while the clipboard still holds the test's text, which a stray Cut or Copy
// could replace. SelectAll comes last, so that a selection it made by mistake is still there to be
// seen.
constexpr MenuItem EditItems[] = {I::Paste, I::Cut, I::Copy, I::SelectAll};

// One line per entry: "item label", "-" for a separator, "> title" and "<" around a submenu.
QStringList Describe(const QMenu& menu)
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
        } else if (action->menu()) {
            lines << QStringLiteral("> ") + action->text();
            // A submenu is described by the same function between its two marker lines: "> CAPS
            // LOCK", its two commands, then "<". The nesting thus shows in a flat list that
            // QCOMPARE can compare.
            lines += Describe(*action->menu());
            lines << QStringLiteral("<");
        } else {
            // Only real commands get here, as separators and submenus, which carry no item number,
            // were taken out above.
            lines << QString::number(static_cast<int>(MenuItemOf(*action).value())) +
                         QLatin1Char(' ') + action->text();
        }
    }
    return lines;
}

// The line Describe gives a command.
QString Command(MenuItem item, const char* label)
{
    return QString::number(static_cast<int>(item)) + QLatin1Char(' ') + QString::fromUtf8(label);
}

} // namespace

// Qt Test runs the private slots as tests. There is no init or cleanup slot, so each test must set
// up all it relies on.
class MenuTest : public QObject
{
    Q_OBJECT

private slots:
    void menuTreeIsExactlyAsDescribed();
    void editMenuShowsItsClosingSeparatorLine();
    void onlySaveHasAPictureAndNoLabelHasAnAccessKey();
    void floppyPictureIsFifteenPixelsSquare();
    void chosenItemsRunTheirCommands();
    void editCommandsActOnTheFocusedControl();
    void editCommandsDoNothingForCellZeroOrNoFocus();
    // Supplies the rows for the slot of the same name without _data, which then runs once per row.
    void ctrlAIsTheWindowsShortcut_data();
    void ctrlAIsTheWindowsShortcut();
    void exitClosesTheWindow();
    void unknownItemsDoNothing();
};

void MenuTest::menuTreeIsExactlyAsDescribed()
{
    WindowFixture f;
    const QList<QAction*> menus = f.window->menuBar()->actions();
    // A failed QCOMPARE leaves the test function, so the indexing below runs only when there are
    // five menus.
    QCOMPARE(menus.size(), 5);
    QCOMPARE(menus[0]->text(), QStringLiteral("Файло"));
    QCOMPARE(menus[1]->text(), QStringLiteral("Правка"));
    QCOMPARE(menus[2]->text(), QStringLiteral("Текст"));
    QCOMPARE(menus[3]->text(), QStringLiteral("Кодировки"));
    // What the workbench adds comes in a menu of its own, after the others.
    QCOMPARE(menus.last()->text(), QStringLiteral("Анализ"));

    QCOMPARE(Describe(*menus[0]->menu()),
             QStringList({Command(I::OpenCharset, "Открыть набор..."), "-",
                          Command(I::SaveCharset, "Сохранить набор..."), "-",
                          Command(I::Exit, "Выход")}));
    // The part after the tab is label text that the menu shows in its shortcut column. The actions
    // themselves have no shortcut, as another test checks.
    QCOMPARE(
        Describe(*menus[1]->menu()),
        QStringList({Command(I::Cut, "Вырезать\tCtrl+X"), Command(I::Copy, "Копировать\tCtrl+C"),
                     "-", Command(I::Paste, "Вставить\tCtrl+V"), "-",
                     Command(I::SelectAll, "Выбрать все\tCtrl+A"), "-"}));
    QCOMPARE(
        Describe(*menus[2]->menu()),
        QStringList({Command(I::PlainPreset, "Простой набор"), "-",
                     Command(I::SubstitutionString, "Подстановка"), "-",
                     Command(I::ControlsToSpace, "Убрать коды 0-31"),
                     Command(I::ControlsToSpaceExceptTabCrLf,
                             "Заменить коды 0-31 кроме 09/10/13 пробелами"),
                     Command(I::ControlsToEmptyExceptTabCrLf, "Убрать коды 0-31 кроме 09/10/13"),
                     "-", Command(I::LayoutLowerCase, "qwerty/яверты"),
                     Command(I::LayoutUpperCase, "QWERTY/ЯВЕРТЫ"), "-",
                     Command(I::SplitIntoLines, "Разбить длиной N..."), "> CAPS LOCK",
                     Command(I::CapitaliseAfterPeriod, "После точки(.)"),
                     Command(I::CapitaliseAfterSpace, "после пробела"), "<"}));
    QCOMPARE(Describe(*menus[3]->menu()),
             QStringList({Command(I::CodePageKoi8R, "KOI8-R"), Command(I::CodePageKoi8U, "KOI8-U"),
                          Command(I::CodePageCp866, "CP866"),
                          Command(I::CodePageIso8859_5, "ISO-8859-5"),
                          Command(I::CodePageMacCyrillic, "Mac Cyrillic"),
                          Command(I::CodePageWindows1251, "Windows-1251")}));
    QCOMPARE(Describe(*menus.last()->menu()),
             QStringList(
                 {Command(I::Undo, "Отменить\tCtrl+Z"), Command(I::Redo, "Повторить\tCtrl+Y"), "-",
                  Command(I::OpenText, "Открыть текст..."), Command(I::Reread, "Перечитать"), "-",
                  Command(I::Find, "Найти..."), "-", Command(I::AnalysisWindow, "Окно анализа")}));
}

void MenuTest::editMenuShowsItsClosingSeparatorLine()
{
    WindowFixture f;
    QMenu* edit = f.window->menuBar()->actions()[1]->menu();
    QVERIFY(edit->actions().constLast()->isSeparator());
    // popup() returns at once, unlike exec(), so the test goes on while the menu is open. The menu
    // must be on screen before its geometry and picture are read.
    edit->popup(f.window->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(edit));

    // A separator the menu does not show gets no room: one that is drawn lies below the last
    // command, inside the menu.
    const QRect selectAll = edit->actionGeometry(FindMenuCommand(*f.window, I::SelectAll));
    const QRect line = edit->actionGeometry(edit->actions().constLast());
    QVERIFY2(!line.isEmpty(), "the closing separator takes no room");
    QVERIFY(line.top() > selectAll.top());
    QVERIFY(edit->rect().contains(line));
    // And a line is painted there: not every pixel of its room has the same colour.
    const QImage picture = edit->grab().toImage();
    // A set keeps one copy of each colour, so a plain background leaves one entry and a drawn line
    // at least two. The loops include bottom() and right(), which for a QRect are the last pixels
    // inside it.
    std::set<QRgb> colours;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            colours.insert(picture.pixel(x, y));
    QVERIFY2(colours.size() > 1, "nothing is drawn where the closing separator stands");
    edit->hide();
}

void MenuTest::onlySaveHasAPictureAndNoLabelHasAnAccessKey()
{
    WindowFixture f;
    const QList<QAction*> commands = AllMenuCommands(*f.window->menuBar());
    // 3 + 4 + 10 + 6 + 6 commands in the five menus: those of the CAPS LOCK submenu count,
    // separators and the submenu's own title do not.
    QCOMPARE(commands.size(), 29);
    for (QAction* a : commands) {
        // Comparing the two truth values catches both faults: a picture on another command and a
        // missing one on this command.
        QCOMPARE(!a->icon().isNull(), MenuItemOf(*a) == I::SaveCharset);
        QVERIFY2(!a->text().contains(QLatin1Char('&')), qPrintable(a->text()));
        // The "Ctrl+X" in a label is text only; a shortcut set on the action as well would show up
        // here.
        QVERIFY(a->shortcut().isEmpty());
    }
    // The titles on the bar are not among the commands, so they need a loop of their own.
    for (QAction* a : f.window->menuBar()->actions())
        QVERIFY(!a->text().contains(QLatin1Char('&')));
}

void MenuTest::floppyPictureIsFifteenPixelsSquare()
{
    const QImage image = FloppyImage();
    QCOMPARE(image.size(), QSize(15, 15));
    // qRgb gives full opacity, so the comparisons below also fail on a pixel of the right colour
    // that is partly transparent.
    const QRgb grey = qRgb(192, 192, 192);
    for (int x = 0; x < 15; ++x)
        QCOMPARE(image.pixel(x, 14), grey); // the bottom row
    for (int y = 1; y < 15; ++y)
        QCOMPARE(image.pixel(14, y), grey); // the rightmost column below its top pixel
    QCOMPARE(image.pixel(0, 13), grey);
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(5, 3), qRgb(255, 255, 255)); // the label
    QCOMPARE(image.pixel(1, 8), qRgb(128, 128, 0));   // the body
}

void MenuTest::chosenItemsRunTheirCommands()
{
    WindowFixture f;
    f.source().setBytes("qQ");
    // Triggering the action tests its connection to the command too, which a direct RunMenuCommand
    // call would pass by.
    for (QAction* a : AllMenuCommands(*f.window->menuBar())) {
        if (MenuItemOf(*a) == I::LayoutUpperCase)
            a->trigger();
    }
    // 0xDF is "Я" in Windows-1251. The preset changes the entry of the small q only, so "qQ" comes
    // out as 0xDF followed by an unchanged Q, without the test asking for a refresh.
    QCOMPARE(f.window->table().entry('q'), "\xDF");
    QCOMPARE(f.output().bytes(), "\xDFQ");
}

void MenuTest::editCommandsActOnTheFocusedControl()
{
    WindowFixture f;
    f.source().setBytes("abc\r\ndef");
    f.source().setFocus();
    RunMenuCommand(f.context(), MenuItem::SelectAll);
    QCOMPARE(FromWidgetText(f.source().selectedText()), "abc\r\ndef");
    RunMenuCommand(f.context(), MenuItem::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc\r\ndef"));

    // Copy has just filled the clipboard, so it is set anew before the paste. With the cursor at 0
    // the letter lands before "podst".
    QApplication::clipboard()->setText(QStringLiteral("Я"));
    f.window->substitutionField()->setFocus();
    f.window->substitutionField()->setCursorPosition(0);
    RunMenuCommand(f.context(), MenuItem::Paste);
    QCOMPARE(f.window->substitutionField()->text(), QStringLiteral("Яpodst"));
    RunMenuCommand(f.context(), MenuItem::SelectAll);
    QCOMPARE(f.window->substitutionField()->selectedText(), QStringLiteral("Яpodst"));

    // The slider has no text: the commands leave it and everything else alone.
    f.window->widthSlider()->setFocus();
    // The source was left with all its text selected and the clipboard still holds a letter, so a
    // Paste that strayed into it would replace the text.
    RunMenuCommand(f.context(), MenuItem::Paste);
    QCOMPARE(f.window->widthSlider()->value(), 0);
    QCOMPARE(f.source().bytes(), "abc\r\ndef");
}

void MenuTest::editCommandsDoNothingForCellZeroOrNoFocus()
{
    WindowFixture f;
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    for (MenuItem item : EditItems)
        RunMenuCommand(f.context(), item); // nothing has the focus yet
    QCOMPARE(f.window->substitutionField()->text(), QStringLiteral("podst"));

    QLineEdit* cell = f.window->cells().cell(0);
    cell->setFocus();
    // The cursor stands between "{" and "0", which is why the Ctrl+V below gives "{zz0}".
    cell->setCursorPosition(1);
    for (MenuItem item : EditItems)
        RunMenuCommand(f.context(), item);
    QCOMPARE(cell->text(), QStringLiteral("{0}"));
    QVERIFY(!cell->hasSelectedText());
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!cell->hasSelectedText());
    // The field's own editing keys still work there.
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cell->text(), QStringLiteral("{zz0}"));
    // The paste changes only what the cell shows; entry 0 of the table stays as it was.
    QCOMPARE(f.window->table().entry(0), "{0}");
}

void MenuTest::ctrlAIsTheWindowsShortcut_data()
{
    QTest::addColumn<bool>("cyrillic"); // the key of a layout with Cyrillic letters only
    QTest::newRow("Latin layout") << false;
    QTest::newRow("Cyrillic layout") << true;
}

void MenuTest::ctrlAIsTheWindowsShortcut()
{
    QFETCH(bool, cyrillic);
    const auto pressCtrlA = [cyrillic](QWidget* widget) {
        if (cyrillic)
            PressInCyrillicLayout(widget, 'A');
        else
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    };
    WindowFixture f;
    f.source().setBytes("text");
    f.source().setFocus();
    // Starts away from the expected result, so the full selection can only come from the key
    // press.
    f.source().setCursorPosition(0, 2);
    pressCtrlA(&f.source());
    QCOMPARE(f.source().selectedText(), QStringLiteral("text"));
    // The text must also be unchanged: a key press taken as typing would have put a letter in.
    QCOMPARE(f.source().bytes(), "text");
    QLineEdit* cell = f.window->cells().cell(66);
    cell->setFocus();
    cell->setText(QStringLiteral("xyz"));
    cell->setCursorPosition(1);
    pressCtrlA(cell);
    QCOMPARE(cell->selectedText(), QStringLiteral("xyz"));
    QCOMPARE(cell->text(), QStringLiteral("xyz"));
}

void MenuTest::exitClosesTheWindow()
{
    WindowFixture f;
    RunMenuCommand(f.context(), MenuItem::Exit);
    QVERIFY(!f.window->isVisible());
}

void MenuTest::unknownItemsDoNothing()
{
    WindowFixture f;
    f.source().setBytes("x");
    // Values outside every menu, below and far above the items.
    for (int number : {-1, 1 << 20})
        RunMenuCommand(f.context(), static_cast<MenuItem>(number));
    QVERIFY(f.window->isVisible());
    // The source was set without a refresh, so an output that is still empty shows that no command
    // ran one.
    QVERIFY(f.output().bytes().empty());
    QCOMPARE(f.window->table().entry(0), "{0}");
}

QTEST_MAIN(MenuTest)
#include "MenuTest.moc"
