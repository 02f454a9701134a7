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

namespace {

// One line per entry: "item label", "-" for a separator, "> title" and "<" around a submenu.
QStringList Describe(const QMenu& menu)
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
        } else if (action->menu()) {
            lines << QStringLiteral("> ") + action->text();
            lines += Describe(*action->menu());
            lines << QStringLiteral("<");
        } else {
            lines << QString::number(action->data().toInt()) + QLatin1Char(' ') + action->text();
        }
    }
    return lines;
}

QList<QAction*> AllCommands(const QMenuBar& bar)
{
    QList<QAction*> commands;
    QList<QMenu*> menus;
    for (QAction* a : bar.actions())
        menus << a->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (!a->isSeparator())
                commands << a;
        }
    }
    return commands;
}

} // namespace

class MenuTest : public QObject
{
    Q_OBJECT

private slots:
    void menuTreeIsExactlyAsDescribed();
    void onlyItemZeroHasAPictureAndNoLabelHasAnAccessKey();
    void floppyPictureIsFifteenPixelsSquare();
    void chosenItemsRunTheirCommands();
    void editCommandsActOnTheFocusedControl();
    void editCommandsDoNothingForCellZeroOrNoFocus();
    void ctrlAIsTheWindowsShortcut();
    void exitClosesTheWindow();
    void unknownItemsDoNothing();
};

void MenuTest::menuTreeIsExactlyAsDescribed()
{
    WindowFixture f;
    const QList<QAction*> menus = f.window->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QStringLiteral("Файло"));
    QCOMPARE(menus[1]->text(), QStringLiteral("Правка"));
    QCOMPARE(menus[2]->text(), QStringLiteral("Текст"));

    QCOMPARE(Describe(*menus[0]->menu()),
             QStringList({"1 Открыть набор...", "-", "0 Сохранить набор...", "-", "2 Выход"}));
    QCOMPARE(Describe(*menus[1]->menu()),
             QStringList({"14 Вырезать\tCtrl+X", "15 Копировать\tCtrl+C", "-",
                          "13 Вставить\tCtrl+V", "-", "16 Выбрать все\tCtrl+A", "-"}));
    QCOMPARE(Describe(*menus[2]->menu()),
             QStringList({"4 Простой набор", "-", "3 Подстановка", "-", "5 Убрать коды 0-31",
                          "6 Заменить коды 0-31 кроме 09/10/13 пробелами",
                          "10 Убрать коды 0-31 кроме 09/10/13", "-", "8 qwerty/яверты",
                          "7 QWERTY/ЯВЕРТЫ", "-", "9 Разбить длиной N...", "> CAPS LOCK",
                          "11 После точки(.)", "12 после пробела", "<"}));
}

void MenuTest::onlyItemZeroHasAPictureAndNoLabelHasAnAccessKey()
{
    WindowFixture f;
    const QList<QAction*> commands = AllCommands(*f.window->menuBar());
    QCOMPARE(commands.size(), 17);
    for (QAction* a : commands) {
        QCOMPARE(!a->icon().isNull(), a->data().toInt() == 0);
        QVERIFY2(!a->text().contains(QLatin1Char('&')), qPrintable(a->text()));
        QVERIFY(a->shortcut().isEmpty());
    }
    for (QAction* a : f.window->menuBar()->actions())
        QVERIFY(!a->text().contains(QLatin1Char('&')));
}

void MenuTest::floppyPictureIsFifteenPixelsSquare()
{
    const QImage image = FloppyImage();
    QCOMPARE(image.size(), QSize(15, 15));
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
    for (QAction* a : AllCommands(*f.window->menuBar())) {
        if (a->data().toInt() == 7)
            a->trigger();
    }
    QCOMPARE(f.window->table().entry('q'), "\xDF");
    QCOMPARE(f.output().bytes(), "\xDFQ");
}

void MenuTest::editCommandsActOnTheFocusedControl()
{
    WindowFixture f;
    f.source().setBytes("abc\r\ndef");
    f.source().setFocus();
    RunMenuCommand(*f.window, 16);
    QCOMPARE(FromWidgetText(f.source().selectedText()), "abc\r\ndef");
    RunMenuCommand(*f.window, 15);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc\r\ndef"));

    QApplication::clipboard()->setText(QStringLiteral("Я"));
    f.window->substitutionField()->setFocus();
    f.window->substitutionField()->setCursorPosition(0);
    RunMenuCommand(*f.window, 13);
    QCOMPARE(f.window->substitutionField()->text(), QStringLiteral("Яpodst"));
    RunMenuCommand(*f.window, 16);
    QCOMPARE(f.window->substitutionField()->selectedText(), QStringLiteral("Яpodst"));

    // The slider has no text: the commands leave it and everything else alone.
    f.window->widthSlider()->setFocus();
    RunMenuCommand(*f.window, 13);
    QCOMPARE(f.window->widthSlider()->value(), 0);
    QCOMPARE(f.source().bytes(), "abc\r\ndef");
}

void MenuTest::editCommandsDoNothingForCellZeroOrNoFocus()
{
    WindowFixture f;
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    for (int item : {13, 14, 15, 16})
        RunMenuCommand(*f.window, item); // nothing has the focus yet
    QCOMPARE(f.window->substitutionField()->text(), QStringLiteral("podst"));

    QLineEdit* cell = f.window->cells().cell(0);
    cell->setFocus();
    cell->setCursorPosition(1);
    for (int item : {13, 14, 15, 16})
        RunMenuCommand(*f.window, item);
    QCOMPARE(cell->text(), QStringLiteral("{0}"));
    QVERIFY(!cell->hasSelectedText());
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!cell->hasSelectedText());
    // The field's own editing keys still work there.
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cell->text(), QStringLiteral("{zz0}"));
    QCOMPARE(f.window->table().entry(0), "{0}");
}

void MenuTest::ctrlAIsTheWindowsShortcut()
{
    WindowFixture f;
    f.source().setBytes("text");
    f.source().setFocus();
    QTest::keyClick(&f.source(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.source().selectedText(), QStringLiteral("text"));
    QLineEdit* cell = f.window->cells().cell(66);
    cell->setFocus();
    cell->setText(QStringLiteral("xyz"));
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(cell->selectedText(), QStringLiteral("xyz"));
}

void MenuTest::exitClosesTheWindow()
{
    WindowFixture f;
    RunMenuCommand(*f.window, 2);
    QVERIFY(!f.window->isVisible());
}

void MenuTest::unknownItemsDoNothing()
{
    WindowFixture f;
    f.source().setBytes("x");
    for (int item : {-1, 17, 99})
        RunMenuCommand(*f.window, item);
    QVERIFY(f.window->isVisible());
    QVERIFY(f.output().bytes().empty());
    QCOMPARE(f.window->table().entry(0), "{0}");
}

QTEST_MAIN(MenuTest)
#include "MenuTest.moc"
