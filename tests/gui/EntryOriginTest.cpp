/*
 * Checks what the analysis window tells the user about a table entry: how its text is drawn in the
 * frequency list, and where the entry came from. Entries are set by typing into cells, by menu
 * commands, by a crib and by a guess. Each change is then read back from the table changes'
 * origin, the given-entry flags and the list's columns. Origin and given flag are separate facts:
 * a crib and a guess both leave the origin Found, and only the crib's entries count as given.
 */
#include "AnalysisTexts.h"
#include "MenuCommand.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/AnalysisWindow.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyPanel.h"
#include "ui/GuessPanel.h"
#include "ui/MenuCommands.h"
#include "ui/TableChanges.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

using Origin = TableChanges::Origin;

AnalysisWindow& OpenAnalysis(const WindowFixture& f)
{
    // A failed command aborts the run through qFatal, since QVERIFY returns without a value and
    // can't be used in a function that returns a reference.
    if (!ChooseMenuCommand(*f.window, MenuItem::AnalysisWindow))
        qFatal("no menu command for the tool window");
    return f.context().analysisWindow;
}

QString Shown(const FrequencyPanel& panel, int code, int column)
{
    // A code without a row yields a text that no expected value matches, so the comparison fails
    // with a readable message instead of dereferencing null.
    const QTreeWidgetItem* row = panel.rowOf(code);
    return row != nullptr ? row->text(column) : QStringLiteral("(no row)");
}

} // namespace

class EntryOriginTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesThatShowAsNothingAreMarked();
    void aCommandOverAHandSetEntryMakesItTheCommands_data();
    void aCommandOverAHandSetEntryMakesItTheCommands();
    void aCribAndAGuessMarkWhatTheySet();
};

void EntryOriginTest::entriesThatShowAsNothingAreMarked()
{
    WindowFixture f;
    // Each hex escape here ends at the backslash that follows it; a hex digit written right after
    // one would be read as part of the same byte.
    f.source().setBytes("a b\tc\x01\x7F\\");
    TypeIntoCell(f.window->cells(), 'c', QString());
    TypeIntoCell(f.window->cells(), 'b', QStringLiteral("x y"));
    FrequencyPanel& panel = OpenAnalysis(f).frequencies();
    const int column = FrequencyPanel::EntryColumn;
    QCOMPARE(Shown(panel, 'a', column), QStringLiteral("a"));
    QCOMPARE(Shown(panel, ' ', column), QStringLiteral("␣"));
    QCOMPARE(Shown(panel, '\t', column), QStringLiteral("\\t"));
    QCOMPARE(Shown(panel, 'c', column), QStringLiteral("∅"));
    QCOMPARE(Shown(panel, 1, column), QStringLiteral("\\x01"));
    QCOMPARE(Shown(panel, 0x7F, column), QStringLiteral("\\x7F"));
    QCOMPARE(Shown(panel, '\\', column), QStringLiteral("\\\\"));
    // The space is marked inside a longer entry too, not just when it is the whole entry.
    QCOMPARE(Shown(panel, 'b', column), QStringLiteral("x␣y"));
    // Where each comes from.
    QCOMPARE(Shown(panel, 'a', FrequencyPanel::OriginColumn), QStringLiteral("с запуска"));
    QCOMPARE(Shown(panel, 'c', FrequencyPanel::OriginColumn), QStringLiteral("вручную"));
}

void EntryOriginTest::aCommandOverAHandSetEntryMakesItTheCommands_data()
{
    QTest::addColumn<MenuItem>("command");
    QTest::addColumn<int>("code");
    // Each row pairs a command with a code whose entry that command must turn into something other
    // than "#", or the test fails before it looks at the origin.
    QTest::newRow("Простой набор") << MenuItem::PlainPreset << int('a');
    QTest::newRow("Подстановка") << MenuItem::SubstitutionString << 2;
    QTest::newRow("qwerty/яверты") << MenuItem::LayoutLowerCase << int('a');
    QTest::newRow("Убрать коды 0-31") << MenuItem::ControlsToSpace << 5;
    QTest::newRow("KOI8-R") << MenuItem::CodePageKoi8R << 0xE1;
    QTest::newRow("Windows-1251") << MenuItem::CodePageWindows1251 << 0xE1;
}

void EntryOriginTest::aCommandOverAHandSetEntryMakesItTheCommands()
{
    QFETCH(MenuItem, command);
    QFETCH(int, code);
    WindowFixture f;
    f.source().setBytes(std::string(1, static_cast<char>(code)) + "a");
    TableChanges& changes = f.context().tableChanges;
    // The panel is opened before the edits, so the later column checks also show that an open list
    // follows the command and the undo.
    FrequencyPanel& panel = OpenAnalysis(f).frequencies();
    QCOMPARE(changes.origin(code), Origin::StartUp);
    TypeIntoCell(f.window->cells(), code, QStringLiteral("#"));
    QCOMPARE(changes.origin(code), Origin::Hand);
    QVERIFY(changes.givenEntries()[code]);

    RunMenuCommand(f.context(), command);
    QVERIFY(f.window->table().entry(static_cast<std::uint8_t>(code)) != "#");
    QCOMPARE(changes.origin(code), Origin::Command);
    // No longer the user's: a guess is free to change it.
    QVERIFY(!changes.givenEntries()[code]);
    QCOMPARE(Shown(panel, code, FrequencyPanel::OriginColumn), QStringLiteral("команда"));
    // The undo gives the hand-set entry back, as the user's.
    RunMenuCommand(f.context(), MenuItem::Undo);
    QCOMPARE(changes.origin(code), Origin::Hand);
    QVERIFY(changes.givenEntries()[code]);
    QCOMPARE(Shown(panel, code, FrequencyPanel::OriginColumn), QStringLiteral("вручную"));
}

void EntryOriginTest::aCribAndAGuessMarkWhatTheySet()
{
    const std::string text = Scrambled(RussianProse(), RandomPermutation(12));
    WindowFixture f;
    f.source().setBytes(text);
    AnalysisWindow& analysis = OpenAnalysis(f);
    TableChanges& changes = f.context().tableChanges;
    // One entry by hand, which the guess keeps.
    const auto hand = static_cast<std::uint8_t>(text[0]);
    TypeIntoCell(f.window->cells(), hand, QStringLiteral("#"));

    CribPanel& crib = analysis.crib();
    crib.wordField()->setText(QStringLiteral("сколько"));
    crib.search();
    // The spy is attached after the search has begun, so this relies on the signal coming later,
    // from the event loop. The guess below is awaited the same way.
    QSignalSpy searched(&crib, &CribPanel::ended);
    QVERIFY(searched.wait(60'000));
    // The offset is looked up in the unscrambled prose and then used on the scrambled text, which
    // works only while scrambling keeps every byte at its place.
    const std::size_t place = RussianProse().find(Windows1251("сколько"));
    const QList<QTreeWidgetItem*> rows =
        crib.list()->findItems(QString::number(place), Qt::MatchExactly, CribPanel::PlaceColumn);
    // Must hold before rows[0] is used: an empty list would have no such element.
    QCOMPARE(rows.size(), 1);
    crib.list()->setCurrentItem(rows[0]);
    crib.applyChosen();
    const auto cribbed = static_cast<std::uint8_t>(text[place]);
    QCOMPARE(changes.origin(cribbed), Origin::Found);
    // Given, although no one typed it: this flag is what makes the guess leave the crib's entry
    // alone.
    QVERIFY(changes.givenEntries()[cribbed]);

    GuessPanel& guess = analysis.guess();
    guess.setEffort(0.2);
    guess.start();
    QSignalSpy guessed(&guess, &GuessPanel::ended);
    QVERIFY(guessed.wait(120'000));
    guess.applyGuess();
    QCOMPARE(changes.origin(hand), Origin::Hand);
    QCOMPARE(f.window->table().entry(hand), "#");
    QCOMPARE(changes.origin(cribbed), Origin::Found);
    QVERIFY(changes.givenEntries()[cribbed]);
    // A byte the guess set is the guess's, and not given.
    const auto other = static_cast<std::uint8_t>(text[place + 8]);
    QVERIFY(other != hand && !changes.givenEntries()[other]);
    QCOMPARE(changes.origin(other), Origin::Found);
    QCOMPARE(Shown(analysis.frequencies(), other, FrequencyPanel::OriginColumn),
             QStringLiteral("подбор"));
    // A code page over the guess makes its entries the command's.
    RunMenuCommand(f.context(), MenuItem::CodePageKoi8R);
    QCOMPARE(changes.origin(other), Origin::Command);
    QCOMPARE(changes.origin(cribbed), Origin::Command);
    // The code page clears the given flag of the hand-set entry as well as the crib's.
    QVERIFY(changes.givenEntries().none());
}

QTEST_MAIN(EntryOriginTest)
#include "EntryOriginTest.moc"
