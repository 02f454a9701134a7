/*
 * Drives the analysis window through a real main window and checks its effect on the table, the
 * output and the undo history they share. A test fills the source, opens the window, works a panel
 * by clicks or direct calls, and then compares what the panel shows with what the table and output
 * hold. Guesses, crib searches and neighbour counts run in the background and end with a signal,
 * so results are read after one of the waiting helpers returns. Known prose is scrambled by a
 * seeded permutation, so the right answer can be worked out from the permutation.
 */
#include "AnalysisTexts.h"
#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "analysis/StandardTables.h"
#include "table/Decoding.h"
#include "ui/AnalysisWindow.h"
#include "ui/CellGrid.h"
#include "ui/CodePagePanel.h"
#include "ui/CribPanel.h"
#include "ui/FrequencyPanel.h"
#include "ui/GuessPanel.h"
#include "ui/MenuCommands.h"
#include "ui/ShownText.h"
#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// A scrambling of every byte but the zero byte and the line ends, which loading keeps.
std::array<std::uint8_t, 256> Scrambling(std::uint64_t seed)
{
    // Holds the 253 bytes that may move: 1 to 255 without CR and LF.
    std::vector<std::uint8_t> free;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            free.push_back(static_cast<std::uint8_t>(b));
    }
    std::vector<std::uint8_t> shuffled = free;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(seed));
    std::array<std::uint8_t, 256> permutation;
    std::iota(permutation.begin(), permutation.end(), std::uint8_t{0});
    // Both lists hold the same bytes, so this stays one to one, and bytes left out of `free` keep
    // the identity set above. The index is the byte of the readable text and the value is the byte
    // standing for it in the scrambled one, so the table that solves the text maps permutation[c]
    // back to c.
    for (std::size_t i = 0; i < free.size(); ++i)
        permutation[free[i]] = shuffled[i];
    return permutation;
}

AnalysisWindow& Analysis(const WindowFixture& f)
{
    return f.context().analysisWindow;
}

void OpenAnalysis(WindowFixture& f)
{
    // A failed QVERIFY returns from this helper alone: the test is recorded as failed, but the
    // calling function carries on.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::AnalysisWindow));
    QVERIFY(Analysis(f).isVisible());
}

// Reads the rows in the order the list holds them, so comparing the result checks the sorting as
// well as the texts.
QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Call this right after a guess has started, before events are processed. It does not ask whether
// a guess is running, so with none under way, or with its end already delivered, it waits out the
// two minutes and returns false. The result is left to the caller to verify, so that a failure
// stops the test itself.
bool WaitForTheGuess(GuessPanel& panel)
{
    QSignalSpy ended(&panel, &GuessPanel::ended);
    return ended.wait(120'000);
}

// The search's end comes through the event loop, so a spy made right after the start sees it.
bool WaitForTheSearch(CribPanel& crib)
{
    QSignalSpy ended(&crib, &CribPanel::ended);
    return !crib.isSearching() || ended.wait(60'000);
}

bool WaitForTheNeighbours(FrequencyPanel& panel)
{
    // When the counting has already finished there is no signal to come, so the state is asked
    // first and the wait is skipped.
    QSignalSpy counted(&panel, &FrequencyPanel::neighboursCounted);
    return !panel.isCountingNeighbours() || counted.wait(60'000);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in `_data` fills the rows
// for the slot it is named after, which then runs once per row.
class AnalysisWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensBesideAndTheMainWindowGoesOn();
    void frequenciesCountTheSourceAndFollowTheTable();
    void frequenciesSortByAnyColumn_data();
    void frequenciesSortByAnyColumn();
    void aCribMatchIsAppliedAsOneStep();
    void aCribMatchAgainstAGivenEntryIsMarked();
    void aGuessIsAppliedAndUndoneKeepingGivenEntries();
    void theGuessListIsLeastSureFirstAndAClickHighlightsTheCell();
    void aStoppedGuessAppliesNothing();
    void anEmptyTextIsNotGuessed();
    void aGuessOfATextSinceReplacedAppliesNothing_data();
    void aGuessOfATextSinceReplacedAppliesNothing();
    void theDetectedCodePageIsAppliedAsTheTable();
    void aNewTextClearsTheResultsOfTheOldOne();
    void theCribSearchRunsInTheBackground_data();
    void theCribSearchRunsInTheBackground();
    void theNeighboursAreCountedInTheBackground_data();
    void theNeighboursAreCountedInTheBackground();
    void applyingAGuessKeepsTheOutputsTopLine_data();
    void applyingAGuessKeepsTheOutputsTopLine();
};

void AnalysisWindowTest::opensBesideAndTheMainWindowGoesOn()
{
    WindowFixture f;
    f.source().setBytes("ab");
    OpenAnalysis(f);
    QVERIFY(Analysis(f).isWindow());
    QCOMPARE(Analysis(f).windowTitle(), QStringLiteral("Анализ"));
    // A modal window would block the edits of the main window that follow.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QStringList tabs;
    for (int i = 0; i < Analysis(f).tabs()->count(); ++i)
        tabs << Analysis(f).tabs()->tabText(i);
    QCOMPARE(tabs, QStringList({"Частоты", "График", "Слово", "Угадать", "Кодировка", "Байты"}));
    // The main window takes edits as before, and the tool window follows them.
    TypeIntoCell(f.window->cells(), 'a', QStringLiteral("Ж"));
    // Byte 0xC6 is "Ж" in Windows-1251. The literal is split because 'b' is a hex digit and would
    // otherwise be taken into the escape.
    QCOMPARE(f.output().bytes(), "\xC6"
                                 "b");
    QTreeWidgetItem* a = Analysis(f).frequencies().rowOf('a');
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(FrequencyPanel::EntryColumn), QStringLiteral("Ж"));
    // Choosing it again brings the same window to the front.
    OpenAnalysis(f);
    QCOMPARE(f.window->findChildren<AnalysisWindow*>().size(), 1);
}

void AnalysisWindowTest::frequenciesCountTheSourceAndFollowTheTable()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // Nine bytes in all, so the shares below are ninths: 3 of 9 is 33.33 and 1 of 9 is 11.11.
    QVERIFY(WriteFileBytes(folder.path("t.txt"), "ab\r\naab\t\xFF"));
    f.loadSourceFile(folder.path("t.txt"));
    OpenAnalysis(f);
    FrequencyPanel& panel = Analysis(f).frequencies();
    QTreeWidget& list = *panel.list();
    // Most frequent first: a 3, b 2, then the bytes seen once by their value.
    QCOMPARE(Column(list, FrequencyPanel::HexColumn),
             QStringList({"61", "62", "09", "0A", "0D", "FF"}));
    QCOMPARE(Column(list, FrequencyPanel::CodeColumn),
             QStringList({"97", "98", "9", "10", "13", "255"}));
    QCOMPARE(Column(list, FrequencyPanel::CountColumn),
             QStringList({"3", "2", "1", "1", "1", "1"}));
    QCOMPARE(Column(list, FrequencyPanel::ShareColumn),
             QStringList({"33.33", "22.22", "11.11", "11.11", "11.11", "11.11"}));
    QCOMPARE(Column(list, FrequencyPanel::EntryColumn),
             QStringList({"a", "b", "\\t", "\\n", "\\r", "я"}));

    // A click on a row highlights the byte's cell, and names its neighbours.
    const QRect rect = list.visualItemRect(panel.rowOf('b'));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(f.window->cells().highlightedCell(), int('b'));
    QVERIFY(WaitForTheNeighbours(panel));
    // Both 'b's follow an 'a', hence the ×2. The neighbours are counted in the background, so the
    // text is complete only after the wait above.
    QVERIFY(panel.neighbours()->text().contains(QStringLiteral("перед ним: 61 «a» ×2")));

    // A change of the table, and its undo, show in the entries at once.
    RunMenuCommand(f.context(), MenuItem::LayoutUpperCase);
    QCOMPARE(panel.rowOf('a')->text(FrequencyPanel::EntryColumn), QStringLiteral("А"));
    RunMenuCommand(f.context(), MenuItem::Undo);
    QCOMPARE(panel.rowOf('a')->text(FrequencyPanel::EntryColumn), QStringLiteral("a"));
    // So does a new text loaded.
    QVERIFY(WriteFileBytes(folder.path("u.txt"), "zz"));
    f.loadSourceFile(folder.path("u.txt"));
    QCOMPARE(Column(list, FrequencyPanel::HexColumn), QStringList({"7A"}));
    QCOMPARE(Column(list, FrequencyPanel::ShareColumn), QStringList({"100.00"}));
}

void AnalysisWindowTest::frequenciesSortByAnyColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("codes");
    // "a" 3, "b" 2, byte 9 once, byte 200 twice: numbers sort as numbers, not as text.
    QTest::newRow("code, up") << int(FrequencyPanel::CodeColumn) << Qt::AscendingOrder
                              << QStringList({"9", "97", "98", "200"});
    QTest::newRow("hex, down") << int(FrequencyPanel::HexColumn) << Qt::DescendingOrder
                               << QStringList({"200", "98", "97", "9"});
    // 'b' and byte 200 both occur twice. The tie is settled by the lower code whichever way the
    // column is sorted: 98 stands before 200 here and also in the descending row below.
    QTest::newRow("count, up") << int(FrequencyPanel::CountColumn) << Qt::AscendingOrder
                               << QStringList({"9", "98", "200", "97"});
    QTest::newRow("share, down") << int(FrequencyPanel::ShareColumn) << Qt::DescendingOrder
                                 << QStringList({"97", "98", "200", "9"});
}

void AnalysisWindowTest::frequenciesSortByAnyColumn()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, codes);
    WindowFixture f;
    f.source().setBytes("aaabb\t\xC8\xC8");
    OpenAnalysis(f);
    QTreeWidget& list = *Analysis(f).frequencies().list();
    // Compares codes whichever column was sorted, since they identify the rows even where counts
    // are equal.
    list.sortByColumn(column, order);
    QCOMPARE(Column(list, FrequencyPanel::CodeColumn), codes);
}

void AnalysisWindowTest::aCribMatchIsAppliedAsOneStep()
{
    const std::array<std::uint8_t, 256> scrambling = Scrambling(3);
    const std::string scrambled = Scrambled(RussianProse(), scrambling);
    WindowFixture f;
    f.source().setBytes(scrambled);
    f.context().refreshOutput();
    // Kept so that the undo at the end can be compared with the whole table and not just with the
    // entries of the word.
    const SubstitutionTable before = f.window->table();
    OpenAnalysis(f);
    CribPanel& crib = Analysis(f).crib();
    Analysis(f).tabs()->setCurrentWidget(&crib);
    TypeText(crib.wordField(), QStringLiteral("сколько"));
    QTest::mouseClick(crib.searchButton(), Qt::LeftButton);
    QVERIFY(WaitForTheSearch(crib));

    // The word's own place is among the matches, with the entries that read it back.
    const std::size_t place = RussianProse().find(Windows1251("сколько"));
    // The prose was scrambled byte for byte, so the offset of the word in the readable text is
    // also its offset in the source.
    const QList<QTreeWidgetItem*> rows =
        crib.list()->findItems(QString::number(place), Qt::MatchExactly, CribPanel::PlaceColumn);
    QCOMPARE(rows.size(), 1);
    QVERIFY(crib.status()->text().startsWith(QStringLiteral("Совпадений: ")));
    QVERIFY(rows[0]->text(CribPanel::ContradictionColumn).isEmpty());
    // The place is shown as eight upper-case hex digits padded with zeros; an offset of 300 would
    // read 0000012C.
    QCOMPARE(rows[0]->text(CribPanel::HexPlaceColumn),
             QStringLiteral("%1").arg(place, 8, 16, QLatin1Char('0')).toUpper());
    crib.list()->setCurrentItem(rows[0]);
    // Choosing a match selects it in the source.
    QCOMPARE(f.source().selectedRange(), (TextRange{place, place + 7}));
    QTest::mouseClick(crib.applyButton(), Qt::LeftButton);

    const std::string word = Windows1251("сколько");
    for (const char c : word) {
        // The cast matters: `char` may be signed, and a Cyrillic letter in Windows-1251 would then
        // give a negative index.
        const std::uint8_t byte = scrambling[static_cast<std::uint8_t>(c)];
        QCOMPARE(f.window->table().entry(byte), std::string(1, c));
        QCOMPARE(FromWidgetText(f.window->cells().cell(byte)->text()), std::string(1, c));
        // Entries taken from a crib count as given, like ones typed by hand.
        QVERIFY(f.context().tableChanges.givenEntries()[byte]);
    }
    QCOMPARE(f.output().bytes(), DecodeAndWrap(scrambled, f.window->table(), 0));
    QVERIFY(f.output().bytes().find(word) != std::string::npos);

    // Ctrl+Z in the tool window, outside its text fields, undoes as in the main window.
    crib.list()->setFocus();
    // Focus can arrive late from the window system, so this retries until the list has it; the
    // shortcut is tested with the focus outside the word field.
    QTRY_COMPARE(QApplication::focusWidget(), crib.list());
    QTest::keyClick(crib.list(), Qt::Key_Z, Qt::ControlModifier);
    // A single undo has to take back all five distinct letters of the word, so applying a match
    // must have been recorded as one step.
    QVERIFY(f.window->table() == before);
    QVERIFY(f.context().tableChanges.givenEntries().none());
    QCOMPARE(f.output().bytes(), scrambled);
}

void AnalysisWindowTest::aCribMatchAgainstAGivenEntryIsMarked()
{
    const std::array<std::uint8_t, 256> scrambling = Scrambling(4);
    const std::string scrambled = Scrambled(RussianProse(), scrambling);
    WindowFixture f;
    f.source().setBytes(scrambled);
    // The user holds the byte of "с" to be "х".
    const std::uint8_t s = scrambling[static_cast<std::uint8_t>(Windows1251("с")[0])];
    // The word needs this byte to read "с", so a match at the word's own place must disagree with
    // the entry typed here.
    TypeIntoCell(f.window->cells(), s, QStringLiteral("х"));
    OpenAnalysis(f);
    CribPanel& crib = Analysis(f).crib();
    crib.wordField()->setText(QStringLiteral("сколько"));
    crib.search();
    QVERIFY(WaitForTheSearch(crib));
    const std::size_t place = RussianProse().find(Windows1251("сколько"));
    const QList<QTreeWidgetItem*> rows =
        crib.list()->findItems(QString::number(place), Qt::MatchExactly, CribPanel::PlaceColumn);
    QCOMPARE(rows.size(), 1);
    // The match is still listed, with the byte in conflict named in its own column, instead of
    // being dropped from the results.
    QCOMPARE(rows[0]->text(CribPanel::ContradictionColumn), HexByte(s));
    QCOMPARE(rows[0]->foreground(CribPanel::PlaceColumn).color(), QColor(170, 0, 0));
}

void AnalysisWindowTest::aGuessIsAppliedAndUndoneKeepingGivenEntries()
{
    const std::array<std::uint8_t, 256> scrambling = Scrambling(5);
    const std::string scrambled = Scrambled(RussianProse(), scrambling);
    WindowFixture f;
    f.source().setBytes(scrambled);
    // One entry set by hand, on purpose wrong: the guess keeps it.
    const std::uint8_t o = scrambling[static_cast<std::uint8_t>(Windows1251("о")[0])];
    TypeIntoCell(f.window->cells(), o, QStringLiteral("#"));
    // Taken after the "#" is typed, so going back to `before` means undoing the guess alone and
    // keeping the user's entry.
    const SubstitutionTable before = f.window->table();
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    QCOMPARE(guess.languageBox()->currentText(), QStringLiteral("определить"));
    guess.setEffort(0.5);
    QTest::mouseClick(guess.guessButton(), Qt::LeftButton);
    // Nothing has processed events since the click, so the guess is still running and the state of
    // the buttons during a run can be checked.
    QVERIFY(guess.isRunning());
    QVERIFY(!guess.guessButton()->isEnabled());
    QVERIFY(guess.stopButton()->isEnabled());
    QVERIFY(WaitForTheGuess(guess));
    QVERIFY2(guess.applyButton()->isEnabled(), qPrintable(guess.status()->text()));
    QCOMPARE(guess.progress()->value(), guess.progress()->maximum());
    // Shown, not yet applied.
    QVERIFY(f.window->table() == before);
    QVERIFY(!guess.preview()->toPlainText().isEmpty());
    std::size_t occurring = 0;
    // The comparison adds 0 or 1, which counts the distinct bytes of the text. The confidence list
    // must have a row for each of them, the given one included.
    for (int b = 0; b < 256; ++b)
        occurring += scrambled.find(static_cast<char>(b)) != std::string::npos;
    QCOMPARE(static_cast<std::size_t>(guess.confidence()->topLevelItemCount()), occurring);

    QTest::mouseClick(guess.applyButton(), Qt::LeftButton);
    QCOMPARE(f.window->table().entry(o), "#");
    // The kept "#" reads every "о" wrong, so full accuracy is out of reach and the bound leaves
    // room for that.
    QVERIFY(Accuracy(f.window->table(), scrambled, RussianProse()) > 0.8);
    QCOMPARE(f.output().bytes(), DecodeAndWrap(scrambled, f.window->table(), 0));
    // The preview must be exactly what applying produced, so what the user saw before pressing the
    // button is what they got.
    QCOMPARE(ToWidgetText(Decode(scrambled, f.window->table())), guess.preview()->toPlainText());
    // Looks at all the cells, since applying has to bring the grid up to date too. Cell 0 shows a
    // text of its own, "{0}", which is held apart from the table's entry.
    for (int b = 0; b < 256; ++b)
        QCOMPARE(FromWidgetText(f.window->cells().cell(b)->text()),
                 b == 0 ? std::string("{0}") : f.window->table().entry(b));

    // One undo takes the whole guess back.
    RunMenuCommand(f.context(), MenuItem::Undo);
    QVERIFY(f.window->table() == before);
    QCOMPARE(f.output().bytes(), DecodeAndWrap(scrambled, before, 0));
    // The mark belongs to the step before the guess, so undoing the guess must not remove it.
    QVERIFY(f.context().tableChanges.givenEntries()[o]);
}

void AnalysisWindowTest::theGuessListIsLeastSureFirstAndAClickHighlightsTheCell()
{
    const std::array<std::uint8_t, 256> scrambling = Scrambling(13);
    const std::string scrambled = Scrambled(RussianProse(), scrambling);
    WindowFixture f;
    f.source().setBytes(scrambled);
    // Taking the first byte of the text makes sure the given byte occurs, since a byte that does
    // not occur has no row in the list.
    const auto given = static_cast<std::uint8_t>(scrambled[0]);
    TypeIntoCell(f.window->cells(), given, QStringLiteral("#"));
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    Analysis(f).tabs()->setCurrentWidget(&guess);
    guess.setEffort(0.3);
    guess.start();
    QVERIFY(WaitForTheGuess(guess));
    QTreeWidget& list = *guess.confidence();
    QCOMPARE(list.headerItem()->text(GuessPanel::ConfidenceColumn),
             QStringLiteral("Уверенность, %"));
    QVERIFY(list.headerItem()
                ->toolTip(GuessPanel::ConfidenceColumn)
                .startsWith(QStringLiteral("Насколько модель языка предпочитает это значение")));
    // Least sure first, the given entry last.
    const QStringList shown = Column(list, GuessPanel::ConfidenceColumn);
    QCOMPARE(shown.last(), QStringLiteral("задан"));
    QCOMPARE(Column(list, GuessPanel::ByteColumn).last(), HexByte(given));
    QList<int> percents;
    // Stops one short of the end: the last row is the given entry, which shows a word instead of a
    // percentage and would convert to 0.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i)
        percents << shown[i].toInt();
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    // Guards against a list of equal values, which would count as sorted without showing any
    // order.
    QVERIFY(percents.first() < percents.last());
    // A click on a row highlights its byte's cell.
    QTreeWidgetItem* row = list.topLevelItem(2);
    // The cell must not be highlighted beforehand, or the check after the click would pass without
    // the click doing anything.
    QVERIFY(HexByte(f.window->cells().highlightedCell()) != row->text(GuessPanel::ByteColumn));
    // A row outside the visible part would have a rectangle outside the viewport, and the click
    // would miss it.
    list.scrollToItem(row);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(row).center());
    QCOMPARE(HexByte(f.window->cells().highlightedCell()), row->text(GuessPanel::ByteColumn));
}

void AnalysisWindowTest::aStoppedGuessAppliesNothing()
{
    const std::string scrambled = Scrambled(RussianProse(), Scrambling(6));
    WindowFixture f;
    f.source().setBytes(scrambled);
    const SubstitutionTable before = f.window->table();
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    QTest::mouseClick(guess.guessButton(), Qt::LeftButton);
    // Sent straight after the start, before events are processed, so the end of the guess cannot
    // have been delivered yet and the wait below still sees it.
    QTest::mouseClick(guess.stopButton(), Qt::LeftButton);
    QVERIFY(WaitForTheGuess(guess));
    QVERIFY(!guess.isRunning());
    QVERIFY(!guess.applyButton()->isEnabled());
    QVERIFY(guess.guessButton()->isEnabled());
    QCOMPARE(guess.status()->text(), QStringLiteral("Остановлено: набор не изменён."));
    // Called directly because a click on a disabled button does nothing; the panel itself must
    // refuse to apply when there is no result.
    guess.applyGuess();
    QVERIFY(f.window->table() == before);
    QVERIFY(guess.preview()->toPlainText().isEmpty());
    QVERIFY(!f.context().tableChanges.canUndo());
}

void AnalysisWindowTest::anEmptyTextIsNotGuessed()
{
    WindowFixture f;
    f.source().setBytes(Scrambled(RussianProse(), Scrambling(8)));
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    guess.setEffort(0.1);
    guess.start();
    QVERIFY(WaitForTheGuess(guess));
    // Makes sure there is a usable guess first, so that the button found disabled later shows the
    // old result was really withdrawn.
    QVERIFY(guess.applyButton()->isEnabled());
    // A guess shown for the old text goes with it; an empty text is not guessed at all.
    f.source().setBytes("");
    QTest::mouseClick(guess.guessButton(), Qt::LeftButton);
    // With an empty source the click must not start anything, so there is no end to wait for and
    // the status is set at once.
    QVERIFY(!guess.isRunning());
    QCOMPARE(guess.status()->text(), QStringLiteral("Исходный текст пуст: угадывать нечего."));
    QVERIFY(!guess.applyButton()->isEnabled());
    guess.applyGuess();
    QVERIFY(!f.context().tableChanges.canUndo());
}

void AnalysisWindowTest::aGuessOfATextSinceReplacedAppliesNothing_data()
{
    QTest::addColumn<bool>("whileRunning");
    QTest::newRow("replaced while the guess runs") << true;
    QTest::newRow("replaced before the guess is applied") << false;
}

// Both rows end in the same checks and differ in when the text is replaced: during the run, when
// the result arrives for a text that is gone, or after it, when a finished result has to be
// withdrawn.
void AnalysisWindowTest::aGuessOfATextSinceReplacedAppliesNothing()
{
    QFETCH(bool, whileRunning);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("other.txt"), "another text"));
    WindowFixture f;
    f.source().setBytes(Scrambled(RussianProse(), Scrambling(7)));
    const SubstitutionTable before = f.window->table();
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    guess.start();
    if (whileRunning)
        f.loadSourceFile(folder.path("other.txt"));
    // Replacing the text does not take the signal away: the guess still reports its end in both
    // rows.
    QVERIFY(WaitForTheGuess(guess));
    if (!whileRunning) {
        QVERIFY(guess.applyButton()->isEnabled());
        f.loadSourceFile(folder.path("other.txt"));
    }
    QVERIFY(!guess.applyButton()->isEnabled());
    QVERIFY(guess.status()->text().startsWith(QStringLiteral("Загружен другой текст")));
    guess.applyGuess();
    QVERIFY(f.window->table() == before);
    QVERIFY(!f.context().tableChanges.canUndo());
}

void AnalysisWindowTest::theDetectedCodePageIsAppliedAsTheTable()
{
    // Points into what StandardTables() returns and is used after the loop, so those tables have
    // to outlive it.
    const StandardTable* koi8 = nullptr;
    for (const StandardTable& standard : StandardTables()) {
        if (standard.name == "KOI8-R")
            koi8 = &standard;
    }
    QVERIFY(koi8 != nullptr);
    // The same table encodes the text and later decodes it, and the output is compared byte for
    // byte, so the text may hold only what that table can express.
    const std::string text = Encodable(RussianProse(), koi8->table);
    WindowFixture f;
    f.source().setBytes(Encoded(text, koi8->table));
    OpenAnalysis(f);
    CodePagePanel& panel = Analysis(f).codePages();
    QTest::mouseClick(panel.detectButton(), Qt::LeftButton);
    // Several candidates must be listed, otherwise standing first would say nothing about the
    // detection.
    QVERIFY(panel.list()->topLevelItemCount() > 1);
    QCOMPARE(panel.list()->topLevelItem(0)->text(CodePagePanel::NameColumn),
             QStringLiteral("KOI8-R"));
    QVERIFY(panel.verdict()->text().startsWith(QStringLiteral("Ближе всего: KOI8-R")));
    QTest::mouseClick(panel.applyButton(), Qt::LeftButton);
    QVERIFY(f.window->table() == koi8->table);
    QCOMPARE(f.output().bytes(), text);
    RunMenuCommand(f.context(), MenuItem::Undo);
    // In KOI8-R this byte is the letter "а"; after the undo it stands for itself again, as before
    // the code page was applied.
    QCOMPARE(f.window->table().entry(0xC1), "\xC1");
}

void AnalysisWindowTest::aNewTextClearsTheResultsOfTheOldOne()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("other.txt"), "another text"));
    WindowFixture f;
    f.source().setBytes(Scrambled(RussianProse(), Scrambling(9)));
    OpenAnalysis(f);
    AnalysisWindow& analysis = Analysis(f);
    GuessPanel& guess = analysis.guess();
    guess.setEffort(0.1);
    guess.start();
    QVERIFY(WaitForTheGuess(guess));
    // This check and the two like it below confirm that the guess, the crib search and the
    // detection each left something on show, so that finding them empty after the load means they
    // were cleared.
    QVERIFY(guess.confidence()->topLevelItemCount() > 0);
    analysis.crib().wordField()->setText(QStringLiteral("сколько"));
    analysis.crib().search();
    QVERIFY(WaitForTheSearch(analysis.crib()));
    QVERIFY(analysis.crib().list()->topLevelItemCount() > 0);
    analysis.codePages().detect();
    QVERIFY(analysis.codePages().list()->topLevelItemCount() > 0);

    f.loadSourceFile(folder.path("other.txt"));
    // Nothing of the old text's guess, crib matches or scores is left on show.
    QVERIFY(guess.preview()->toPlainText().isEmpty());
    QCOMPARE(guess.confidence()->topLevelItemCount(), 0);
    QCOMPARE(guess.progress()->value(), 0);
    QVERIFY(!guess.applyButton()->isEnabled());
    QCOMPARE(analysis.crib().list()->topLevelItemCount(), 0);
    QVERIFY(analysis.crib().status()->text().isEmpty());
    QCOMPARE(analysis.codePages().list()->topLevelItemCount(), 0);
    QVERIFY(analysis.codePages().verdict()->text().isEmpty());
    // The frequencies, which are cheap, are those of the new text.
    QCOMPARE(Column(*analysis.frequencies().list(), FrequencyPanel::HexColumn).size(), 9);
}

void AnalysisWindowTest::applyingAGuessKeepsTheOutputsTopLine_data()
{
    QTest::addColumn<int>("topLine");
    QTest::newRow("the first line") << 0;
    QTest::newRow("a line further down") << 12;
}

void AnalysisWindowTest::applyingAGuessKeepsTheOutputsTopLine()
{
    QFETCH(int, topLine);
    std::string prose;
    for (int i = 0; i < 4; ++i)
        prose += RussianProse();
    const std::string scrambled = Scrambled(prose, Scrambling(10));
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("t.txt"), QByteArray::fromStdString(scrambled)));
    WindowFixture f;
    f.loadSourceFile(folder.path("t.txt"));
    TextPane& output = f.output();
    // The pane counts display lines, and a wrapped text line takes several of them. Converting to
    // the text line gives a number that still means the same after the table, and with it the
    // wrapping, has changed.
    const auto topTextLine = [&output] {
        return output.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                    static_cast<unsigned long>(output.firstVisibleLine()));
    };
    output.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                         output.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                              static_cast<unsigned long>(topLine)));
    // Confirms that the scrolling took effect, so the check after applying does not rest on a
    // position that was never reached.
    QCOMPARE(topTextLine(), topLine);
    OpenAnalysis(f);
    GuessPanel& guess = Analysis(f).guess();
    Analysis(f).tabs()->setCurrentWidget(&guess);
    guess.setEffort(0.3);
    QTest::mouseClick(guess.guessButton(), Qt::LeftButton);
    QVERIFY(WaitForTheGuess(guess));
    QTest::mouseClick(guess.applyButton(), Qt::LeftButton);
    QCOMPARE(f.output().bytes(), DecodeAndWrap(scrambled, f.window->table(), 0));
    // Work put off to the event loop, such as wrapping and drawing, could still move the view, so
    // the window is shown and pending events are run before the position is read.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCoreApplication::processEvents();
    // The same text line at the top, from its first display line.
    QCOMPARE(topTextLine(), topLine);
    // The line number alone would also match a view that starts partway down a wrapped line, so
    // the display line is compared as well.
    QCOMPARE(output.firstVisibleLine(),
             output.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE,
                                  static_cast<unsigned long>(topLine)));
}

void AnalysisWindowTest::theCribSearchRunsInTheBackground_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("to its end") << false;
    QTest::newRow("stopped") << true;
}

void AnalysisWindowTest::theCribSearchRunsInTheBackground()
{
    QFETCH(bool, stopped);
    const std::string scrambled = Scrambled(RussianProse(), Scrambling(11));
    WindowFixture f;
    f.source().setBytes(scrambled);
    OpenAnalysis(f);
    CribPanel& crib = Analysis(f).crib();
    Analysis(f).tabs()->setCurrentWidget(&crib);
    TypeText(crib.wordField(), QStringLiteral("сколько"));
    QTest::mouseClick(crib.searchButton(), Qt::LeftButton);
    // The click returns before the search is done, and the main window takes an edit meanwhile.
    QVERIFY(crib.isSearching());
    QCOMPARE(crib.status()->text(), QStringLiteral("Ищется…"));
    QVERIFY(crib.stopButton()->isEnabled());
    QCOMPARE(crib.list()->topLevelItemCount(), 0);
    // Changes the table while the search runs. The first byte of the source gets the new entry, so
    // the first byte of the output shows that the edit went through.
    TypeIntoCell(f.window->cells(), static_cast<std::uint8_t>(scrambled[0]), QStringLiteral("Ж"));
    f.runPostedRefresh();
    QCOMPARE(f.output().bytes().substr(0, 1), Windows1251("Ж"));
    if (stopped)
        QTest::mouseClick(crib.stopButton(), Qt::LeftButton);
    QVERIFY(WaitForTheSearch(crib));
    QVERIFY(!crib.stopButton()->isEnabled());
    if (stopped) {
        QCOMPARE(crib.status()->text(), QStringLiteral("Остановлено: поиск прерван."));
        // A stopped search must not leave the matches it had found so far, as a partial list could
        // be taken for a complete one.
        QCOMPARE(crib.list()->topLevelItemCount(), 0);
        return;
    }
    // The places are the engine's, searched with the entries as they were at the click.
    QStringList places;
    // Runs the same search directly, with a fresh table and no given entries, which is how things
    // stood before "Ж" was typed. If the panel read the table live, that edit could change its
    // matches. The order is compared too.
    for (const CribMatch& match : FindCribMatches(scrambled, Windows1251("сколько"),
                                                  SubstitutionTable(), TableChanges::Cells()))
        places << QString::number(match.offset);
    QVERIFY(!places.isEmpty());
    QCOMPARE(Column(*crib.list(), CribPanel::PlaceColumn), places);
}

void AnalysisWindowTest::theNeighboursAreCountedInTheBackground_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("to the end") << false;
    QTest::newRow("stopped, then chosen again") << true;
}

void AnalysisWindowTest::theNeighboursAreCountedInTheBackground()
{
    QFETCH(bool, stopped);
    WindowFixture f;
    // Worked by hand: the pairs are ab, ba, ac, ca, ab. 'a' is followed by 'b' twice and 'c' once,
    // but preceded by just one 'b' and one 'c', because the first 'a' has nothing before it.
    f.source().setBytes("abacab");
    OpenAnalysis(f);
    FrequencyPanel& panel = Analysis(f).frequencies();
    panel.list()->setCurrentItem(panel.rowOf('a'));
    QVERIFY(panel.isCountingNeighbours());
    QCOMPARE(panel.neighbours()->text(), QStringLiteral("61 «a»\nсоседи считаются…"));
    QVERIFY(panel.stopCountingButton()->isVisible());
    if (stopped) {
        QTest::mouseClick(panel.stopCountingButton(), Qt::LeftButton);
        QVERIFY(WaitForTheNeighbours(panel));
        QCOMPARE(panel.neighbours()->text(),
                 QStringLiteral("61 «a»\nсоседи не сосчитаны: остановлено."));
        // Choosing a byte again counts them anew.
        panel.list()->setCurrentItem(panel.rowOf('b'));
        // Choosing the row that is already current changes nothing and would not start a count, so
        // the selection goes to 'b' first and then back.
        panel.list()->setCurrentItem(panel.rowOf('a'));
        QVERIFY(panel.isCountingNeighbours());
    }
    QVERIFY(WaitForTheNeighbours(panel));
    QVERIFY(!panel.stopCountingButton()->isVisible());
    QCOMPARE(panel.neighbours()->text(),
             QStringLiteral("61 «a»\nперед ним: 62 «b» ×1, 63 «c» ×1\nпосле него: 62 «b» ×2, 63 "
                            "«c» ×1"));
    // Counted once per text: a change of the table names the neighbours at once.
    TypeIntoCell(f.window->cells(), 'b', QStringLiteral("Б"));
    // The counts depend on the source alone and the table supplies just the names, so an edit must
    // change the text shown without starting a new count.
    QVERIFY(!panel.isCountingNeighbours());
    QVERIFY(panel.neighbours()->text().contains(QStringLiteral("62 «Б» ×2")));
}

// Supplies main with an application object for the widgets. The include after it brings in the
// meta-object code that moc generates, which is needed because the class with Q_OBJECT is defined
// in a source file and not in a header.
QTEST_MAIN(AnalysisWindowTest)
#include "AnalysisWindowTest.moc"
