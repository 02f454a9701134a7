/*
 * Checks how edits in the 256 cells reach the substitution table and the output pane. Typing,
 * undo, the clipboard commands and the presets all end in the same chain: the cell's text becomes
 * the entry for its code, and the output is decoded again from the unchanged source. Most checks
 * read the output straight after the action, without an explicit refresh, so the action itself has
 * to cause it. Cell 0 is special, since typing there leaves its entry alone.
 */
#include "TableEdit.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"
#include "ui/WidgetText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

class CellGridTest : public QObject
{
    Q_OBJECT

private slots:
    void typingIntoACellChangesItsEntryAndTheOutput();
    void emptyingACellDropsItsCharacters();
    void undoInACellRestoresTheEntry();
    void menuPasteAndCutChangeTheEntry();
    void editingCellZeroNeverChangesEntryZero();
    void focusInAndOutRefreshTheOutput();
    void aPresetRefreshesTheOutputOnce_data();
    void aPresetRefreshesTheOutputOnce();
    void presetsFillEveryCell();
};

void CellGridTest::typingIntoACellChangesItsEntryAndTheOutput()
{
    WindowFixture f;
    f.source().setBytes("ABBA\r\nA");
    // The entry for A becomes B while B keeps its own, so both letters of the source come out as
    // B.
    TypeIntoCell(f.window->cells(), 65, QStringLiteral("B"));
    QCOMPARE(f.window->table().entry(65), "B");
    QCOMPARE(f.output().bytes(), "BBBB\r\nB");
    // Several characters make the whole text the entry.
    QTest::keyClicks(f.window->cells().cell(65), "{}");
    // The new keys land after the B already in the cell. The output is decoded from the source
    // again, not from the previous output, so the letters B that came from B stay single.
    QCOMPARE(f.window->table().entry(65), "B{}");
    QCOMPARE(f.output().bytes(), "B{}BBB{}\r\nB{}");
}

void CellGridTest::emptyingACellDropsItsCharacters()
{
    WindowFixture f;
    f.source().setBytes("a b c");
    QLineEdit* cell = f.window->cells().cell(32);
    cell->setFocus();
    // Puts the caret behind the space the cell holds, with nothing selected, so that one Backspace
    // empties it.
    cell->end(false);
    QTest::keyClick(cell, Qt::Key_Backspace);
    // An empty entry is a valid one: the character is removed from the output, and no default
    // takes its place.
    QCOMPARE(f.window->table().entry(32), "");
    QCOMPARE(f.output().bytes(), "abc");
}

void CellGridTest::undoInACellRestoresTheEntry()
{
    WindowFixture f;
    f.source().setBytes("q");
    TypeIntoCell(f.window->cells(), 'q', QStringLiteral("Я"));
    // Entries hold Windows-1251 bytes, where Я is DF, while the cell holds Unicode text.
    QCOMPARE(f.window->table().entry('q'), "\xDF");
    // A single undo must bring back the old text, and the entry has to follow it just as it
    // follows typing.
    QTest::keyClick(f.window->cells().cell('q'), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.window->table().entry('q'), "q");
    QCOMPARE(f.output().bytes(), "q");
}

void CellGridTest::menuPasteAndCutChangeTheEntry()
{
    WindowFixture f;
    f.source().setBytes("AA");
    QLineEdit* cell = f.window->cells().cell(65);
    cell->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    // The menu commands act on the widget with the focus. Selecting all first makes the paste
    // replace the A instead of adding to it.
    RunMenuCommand(f.context(), MenuItem::SelectAll);
    RunMenuCommand(f.context(), MenuItem::Paste);
    QCOMPARE(cell->text(), QStringLiteral("xyz"));
    QCOMPARE(f.window->table().entry(65), "xyz");
    QCOMPARE(f.output().bytes(), "xyzxyz");

    // Selects "xy", so the cut leaves "z" as the entry for both letters of the source.
    cell->setSelection(0, 2);
    RunMenuCommand(f.context(), MenuItem::Cut);
    QCOMPARE(f.window->table().entry(65), "z");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xy"));
    QCOMPARE(f.output().bytes(), "zz");
}

void CellGridTest::editingCellZeroNeverChangesEntryZero()
{
    WindowFixture f;
    f.source().setBytes("a");
    QLineEdit* cell = f.window->cells().cell(0);
    cell->setFocus();
    cell->end(false);
    QTest::keyClicks(cell, "!");
    // The cell takes the typed character, so from here on its text and entry 0 differ.
    QCOMPARE(cell->text(), QStringLiteral("{0}!"));
    QCOMPARE(f.window->table().entry(0), "{0}");
    QCOMPARE(f.output().bytes(), "a"); // refreshed all the same
}

void CellGridTest::focusInAndOutRefreshTheOutput()
{
    WindowFixture f;
    f.source().setBytes("one");
    f.window->cells().cell(5)->setFocus();
    QCOMPARE(f.output().bytes(), "one");
    // The source changes while the cell has the focus, so the next output can show the new text
    // only through the focus leaving.
    f.source().setBytes("two");
    f.window->substitutionField()->setFocus(); // cell 5 loses the focus
    QCOMPARE(f.output().bytes(), "two");
    // Moving the focus through a cell must not rewrite its entry, not even one that is a control
    // character.
    QCOMPARE(f.window->table().entry(5), "\x05");
}

void CellGridTest::aPresetRefreshesTheOutputOnce_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::newRow("Простой набор") << MenuItem::PlainPreset;
    QTest::newRow("Подстановка") << MenuItem::SubstitutionString;
    QTest::newRow("Убрать коды 0-31") << MenuItem::ControlsToSpace;
    QTest::newRow("Заменить коды 0-31 кроме 09/10/13 пробелами")
        << MenuItem::ControlsToSpaceExceptTabCrLf;
    QTest::newRow("Убрать коды 0-31 кроме 09/10/13") << MenuItem::ControlsToEmptyExceptTabCrLf;
    QTest::newRow("QWERTY/ЯВЕРТЫ") << MenuItem::LayoutUpperCase;
    QTest::newRow("qwerty/яверты") << MenuItem::LayoutLowerCase;
}

// A preset may rewrite all 256 cells, yet the output must be replaced once, not once for each
// cell.
void CellGridTest::aPresetRefreshesTheOutputOnce()
{
    QFETCH(MenuItem, item);
    WindowFixture f;
    std::string source;
    // Codes 1 to 255 appear once each, so the output has 255 characters when all entries are "#".
    for (int c = 1; c < 256; ++c)
        source += static_cast<char>(c);
    f.source().setBytes(source);
    // Start from a table every command changes, so that the command's refresh is visible.
    ChangeTable(
        *f.window,
        [](SubstitutionTable& table) {
            for (int c = 0; c < 256; ++c)
                table.setEntry(static_cast<std::uint8_t>(c), "#");
        },
        TableChanges::Output::Refresh);

    // Created after the table is prepared, so that the refresh made by that step is not counted.
    QSignalSpy replacements(&f.output(), &TextPane::textReplaced);
    RunMenuCommand(f.context(), item);
    QCOMPARE(replacements.count(), 1);
    QVERIFY(f.output().bytes() != std::string(255, '#'));
    QCOMPARE(f.source().bytes(), source);
}

void CellGridTest::presetsFillEveryCell()
{
    WindowFixture f;
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    // Compares in bytes: the cell's text is converted back before it is held against the entry.
    for (int c = 0; c < 256; ++c)
        QCOMPARE(FromWidgetText(f.window->cells().cell(c)->text()), f.window->table().entry(c));
    QCOMPARE(f.window->cells().cell(0x71)->text(), QStringLiteral("Я"));
    QCOMPARE(f.window->cells().cell(0)->text(), QStringLiteral("{"));
    RunMenuCommand(f.context(), MenuItem::SubstitutionString); // "podst"
    QCOMPARE(f.window->cells().cell(0)->text(), QStringLiteral("p"));
    // Code 1 gets the first character, p, so code 5 gets the fifth, t. Cell 0 shows p as well.
    QCOMPARE(f.window->cells().cell(5)->text(), QStringLiteral("t"));
    QCOMPARE(f.window->table().entry(1), "p");
}

QTEST_MAIN(CellGridTest)
#include "CellGridTest.moc"
