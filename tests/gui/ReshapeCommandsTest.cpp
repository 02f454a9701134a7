/*
 * Drives the menu commands that cut the source text into lines of N characters and those that
 * capitalise letters, through a whole window. A test fills the panes, queues the answers to the
 * questions the command will ask, runs the command, then compares panes, table and messages.
 * Splitting rewrites the source and refreshes the output from it, while capitalising writes to the
 * output alone, so both panes are checked. Answers have to be queued before the command runs,
 * because it asks while it is running.
 */
#include "EditorText.h"
#include "MenuCommand.h"
#include "TableEdit.h"
#include "WindowFixture.h"

#include "ui/MenuCommands.h"
#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QSlider>

#include <new>

namespace {

using Question = ScriptedPrompts::Question;

// Shown in the output before a command: a refresh replaces it, anything else leaves it.
const std::string StaleOutput = "stale";

// Copies by length, so a zero byte would not end the text, and gives the type of the QByteArray
// columns, which QCOMPARE needs on both sides.
QByteArray Bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

// QtTest pairs a slot with the one of the same name ending in _data and runs it once for each row.
// Each test builds its own WindowFixture, so none depends on what another left in the panes or the
// table.
class ReshapeCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void commandsStandInTheTextMenu();
    void splitCutsTheSourceAndRefreshes_data();
    void splitCutsTheSourceAndRefreshes();
    void splitAgainCutsThroughTheFirstLineBreaks();
    void splitThatRunsOutOfMemoryLeavesBothPanes_data();
    void splitThatRunsOutOfMemoryLeavesBothPanes();
    void splitWhoseOutputWouldBeTooLongChangesNothing();
    void splitRefusesAnAnswerBelowOne_data();
    void splitRefusesAnAnswerBelowOne();
    void capitaliseShowsTheResultInTheOutputOnly_data();
    void capitaliseShowsTheResultInTheOutputOnly();
    void capitaliseOfAnEmptySourceKeepsTheOutput();
    void capitaliseKeepsTheOutputsFirstVisibleLine();
};

void ReshapeCommandsTest::commandsStandInTheTextMenu()
{
    WindowFixture f;
    const struct
    {
        MenuItem item;
        const char* label;
        const char* menu;
    } commands[] = {
        {MenuItem::SplitIntoLines, "Разбить длиной N...", "Текст"},
        {MenuItem::CapitaliseAfterPeriod, "После точки(.)", "CAPS LOCK"},
        {MenuItem::CapitaliseAfterSpace, "после пробела", "CAPS LOCK"},
    };
    for (const auto& c : commands) {
        const QAction* action = FindMenuCommand(*f.window, c.item);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QString::fromUtf8(c.label));
        // The menu is found as the action's parent, so an action that is shown in the right menu
        // but owned by another object fails here.
        const auto* menu = qobject_cast<const QMenu*>(action->parent());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->title(), QString::fromUtf8(c.menu));
    }
}

// Every piece ends in CR LF, the last one too: 9 characters cut by 4 give pieces of 4, 4 and 1 and
// three line breaks. An answer is read from its leading number, so trailing letters are dropped,
// and a dollar sign makes it hexadecimal.
void ReshapeCommandsTest::splitCutsTheSourceAndRefreshes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("split");
    QTest::newRow("worked example, 4")
        << QByteArray("ABCDEFGHI") << "4" << QByteArray("ABCD\r\nEFGH\r\nI\r\n");
    QTest::newRow("the prefilled 0032, longer than the text")
        << QByteArray("ABC") << "0032" << QByteArray("ABC\r\n");
    // A length that divides the text exactly must not leave an empty line at the end.
    QTest::newRow("N equal to the length") << QByteArray("ABCD") << "4" << QByteArray("ABCD\r\n");
    QTest::newRow("one character") << QByteArray("X") << "7" << QByteArray("X\r\n");
    QTest::newRow("N of 1") << QByteArray("AB") << "1" << QByteArray("A\r\nB\r\n");
    // No piece means no line break either, so an empty source does not turn into a single CR LF.
    QTest::newRow("empty source stays empty") << QByteArray() << "4" << QByteArray();
    QTest::newRow("digits then letters read as 12")
        << QByteArray("ABCDEFGHIJKLMN") << "12abc" << QByteArray("ABCDEFGHIJKL\r\nMN\r\n");
    QTest::newRow("$10 reads as 16")
        << QByteArray("0123456789abcdefXYZ") << "$10" << QByteArray("0123456789abcdef\r\nXYZ\r\n");
    QTest::newRow("leading spaces and a plus sign")
        << QByteArray("ABCDE") << "  +2" << QByteArray("AB\r\nCD\r\nE\r\n");
    // The pieces are "AB\r" and "\nCD": the cut falls inside the old line break, whose CR and LF
    // end up on either side of the new one.
    QTest::newRow("line breaks count as characters")
        << QByteArray("AB\r\nCD") << "3" << QByteArray("AB\r\r\n\nCD\r\n");
    QTest::newRow("bytes 0x80-0xFF kept")
        << QByteArray("\xC0\xFF\x98\x80") << "3" << QByteArray("\xC0\xFF\x98\r\n\x80\r\n");
}

void ReshapeCommandsTest::splitCutsTheSourceAndRefreshes()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, answer);
    QFETCH(QByteArray, split);
    WindowFixture f;
    f.source().setBytes(source.toStdString());
    // Differs from every expected result, so the output can match only if the command refreshed
    // it.
    f.output().setBytes(StaleOutput);
    f.prompts.answer(Question::SplitLength, answer);

    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SplitIntoLines));

    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(f.prompts.messages().isEmpty());
    QCOMPARE(Bytes(f.source().bytes()), split);
    // The plain table shows every byte as itself, so the refreshed output is the new source.
    QCOMPARE(Bytes(f.output().bytes()), split);
}

void ReshapeCommandsTest::splitAgainCutsThroughTheFirstLineBreaks()
{
    WindowFixture f;
    f.source().setBytes("ABCDEFGHI");
    // The answers are used up in order, 4 by the first command and 5 by the second.
    f.prompts.answer(Question::SplitLength, "4");
    f.prompts.answer(Question::SplitLength, "5");
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SplitIntoLines));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SplitIntoLines));
    // "ABCD\r\nEFGH\r\nI\r\n" is 15 characters: three pieces of 5, each CR and LF one of them.
    const QByteArray twice("ABCD\r\r\n\nEFGH\r\n\r\nI\r\n\r\n");
    // The second cut gives "ABCD\r", "\nEFGH" and "\r\nI\r\n", each followed by a new CR LF.
    QCOMPARE(Bytes(f.source().bytes()), twice);
    QCOMPARE(Bytes(f.output().bytes()), twice);
    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.messages().isEmpty());
}

void ReshapeCommandsTest::splitThatRunsOutOfMemoryLeavesBothPanes_data()
{
    QTest::addColumn<bool>("inTheOutput"); // else as the source takes its new text
    QTest::newRow("as the output takes its new text") << true;
    QTest::newRow("as the source takes its new text") << false;
}

// "Разбить длиной N..." with N = 1 on a long text that ran out of memory said that the table and
// the texts stayed as they were, yet the source pane held the split text and the output the old
// one, out of step line for line.
void ReshapeCommandsTest::splitThatRunsOutOfMemoryLeavesBothPanes()
{
    QFETCH(bool, inTheOutput);
    WindowFixture f;
    const std::string source = "ABC\r\nDEF\r\n";
    f.source().setBytes(source);
    // Showing A as x makes the two panes differ, so a source text put into the output by mistake,
    // or the other way round, is noticed.
    f.context().tableChanges.apply(
        [](SubstitutionTable& table) {
            table.setEntry('A', "x");
            return TableChanges::Cells().set('A');
        },
        TableChanges::Output::Refresh);
    const std::string output = f.output().bytes();
    QCOMPARE(output, "xBC\r\nDEF\r\n");
    // The allocation that fails, once.
    TextPane& failing = inTheOutput ? f.output() : f.source();
    bool fail = true;
    const auto connection = connect(&failing, &TextPane::textAboutToChange, this, [&fail] {
        // std::exchange clears the flag before the throw, so only the first change of this pane
        // fails. Later changes go through, among them one that puts an old text back.
        if (std::exchange(fail, false))
            throw std::bad_alloc();
    });
    f.prompts.answer(Question::SplitLength, "1");

    // Run as the menu runs it, without QAction's frames, which unwinding would leak.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, RunMenuCommand(f.context(), MenuItem::SplitIntoLines));
    // The lambda holds a reference to fail, which is destroyed before f because it is declared
    // after it. A signal sent while the window is taken down must not reach it.
    disconnect(connection);
    // A refresh still waiting in the queue could change the output after the comparison, so it is
    // run first.
    f.runPostedRefresh();
    QCOMPARE(f.source().bytes(), source);
    // The pane's bytes and the text in its editor are held separately, so each pane is compared
    // both ways.
    QCOMPARE(EditorBytes(f.source()), source);
    QCOMPARE(f.output().bytes(), output);
    QCOMPARE(EditorBytes(f.output()), output);
}

// Cut into lines of 1, the source's output would pass the window's 512 MiB by its line breaks:
// nothing is cut, and the message says why.
void ReshapeCommandsTest::splitWhoseOutputWouldBeTooLongChangesNothing()
{
    WindowFixture f;
    std::string source = std::string(65000, 'A') + "\r\n";
    // The source is 65,002 + 32,000 * 64 = 2,113,002 characters. Cut into lines of one, each gains
    // a CR LF, which makes the 4,226,004 bytes named below, while only about 2.3 million are left
    // under the limit.
    for (int line = 0; line < 32000; ++line)
        source += std::string(62, 'b') + "\r\n";
    f.source().setBytes(source);
    // The table change below keeps the output, so this text stays unless the command itself
    // refreshes.
    f.output().setBytes(StaleOutput);
    // 65,000 times 8,192 characters and the rest: 534,530,002 bytes, within 512 MiB; cut into
    // lines of one, 4,226,004 more.
    f.context().tableChanges.apply(
        [](SubstitutionTable& table) {
            table.setEntry('A', std::string(8192, 'x'));
            return TableChanges::Cells().set('A');
        },
        TableChanges::Output::Keep);
    f.prompts.answer(Question::SplitLength, "1");

    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SplitIntoLines));
    // The message is posted rather than shown during the command, so the list is read only after
    // the queue has run.
    f.showPostedMessages();
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("Ошибка"));
    QVERIFY2(f.prompts.messages().constFirst().second.startsWith(QStringLiteral("Текст не разбит")),
             qPrintable(f.prompts.messages().constFirst().second));
    QVERIFY(f.source().bytes() == source);
    QCOMPARE(f.output().bytes(), StaleOutput);
}

void ReshapeCommandsTest::splitRefusesAnAnswerBelowOne_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("negative") << "-5";
    QTest::newRow("no digits") << "abc";
    QTest::newRow("cancelled (empty)") << "";
    QTest::newRow("zero") << "0000";
    // The largest signed 32-bit number is 2147483647. A longer one has to be refused, not wrapped
    // round into some other length.
    QTest::newRow("past the 32-bit range") << "99999999999";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("a character outside Windows-1251 shown as typed") << QStringLiteral("✓5");
}

void ReshapeCommandsTest::splitRefusesAnAnswerBelowOne()
{
    QFETCH(QString, answer);
    WindowFixture f;
    f.source().setBytes("ABCDEFGHI");
    f.output().setBytes(StaleOutput);
    // With an entry that is not plain, a command that reset the table would fail the comparison at
    // the end.
    SetEntries(*f.window, {{'A', "x"}});
    const SubstitutionTable table = f.window->table();
    f.prompts.answer(Question::SplitLength, answer);

    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::SplitIntoLines));

    QVERIFY(f.prompts.allAnswered());
    QVERIFY(f.prompts.unexpected().isEmpty());
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages()[0].first, QStringLiteral("Ошибка ввода"));
    // The answer is echoed as the user typed it, so the check mark must not have gone through
    // Windows-1251, where it would be lost. A cancelled question leaves only the heading.
    QCOMPARE(f.prompts.messages()[0].second, QStringLiteral("Введено:\n") + answer);
    QCOMPARE(f.source().bytes(), "ABCDEFGHI");
    QCOMPARE(f.output().bytes(), StaleOutput);
    QVERIFY(f.window->table() == table);
}

// Both commands turn the other letters to lower case. The one for periods keeps the spaces and
// skips them on the way to the next letter; the one for spaces removes them, so "HELLO. WORLD"
// becomes "Hello.World".
void ReshapeCommandsTest::capitaliseShowsTheResultInTheOutputOnly_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("shown");
    const QByteArray hello("HELLO. WORLD");
    const QByteArray mixed("one!two three");
    // The panes hold one byte for each character, so Cyrillic samples are converted before they
    // are compared.
    const auto cp1251 = [](const QString& text) {
        return QByteArray::fromStdString(FromWidgetText(text));
    };
    const QByteArray privet = cp1251(QStringLiteral("ПРИВЕТ МИР"));
    const QByteArray lines("END.\r\nNEXT");
    QTest::newRow("after period: sentences")
        << MenuItem::CapitaliseAfterPeriod << hello << QByteArray("Hello. World");
    QTest::newRow("after space: words")
        << MenuItem::CapitaliseAfterSpace << hello << QByteArray("Hello.World");
    QTest::newRow("after period: ! ends a sentence")
        << MenuItem::CapitaliseAfterPeriod << mixed << QByteArray("One!Two three");
    QTest::newRow("after space: ! does not")
        << MenuItem::CapitaliseAfterSpace << mixed << QByteArray("One!twoThree");
    QTest::newRow("after period: Cyrillic")
        << MenuItem::CapitaliseAfterPeriod << privet << cp1251(QStringLiteral("Привет мир"));
    QTest::newRow("after space: Cyrillic")
        << MenuItem::CapitaliseAfterSpace << privet << cp1251(QStringLiteral("ПриветМир"));
    QTest::newRow("after period: dots only")
        << MenuItem::CapitaliseAfterPeriod << QByteArray("...") << QByteArray("...");
    QTest::newRow("after space: dots only")
        << MenuItem::CapitaliseAfterSpace << QByteArray("...") << QByteArray("...");
    QTest::newRow("after period: spaces only")
        << MenuItem::CapitaliseAfterPeriod << QByteArray("   ") << QByteArray("   ");
    QTest::newRow("after space: spaces only leave nothing")
        << MenuItem::CapitaliseAfterSpace << QByteArray("   ") << QByteArray();
    QTest::newRow("after period: a line break is no sentence end")
        << MenuItem::CapitaliseAfterPeriod << lines << QByteArray("End.\r\nnext");
    QTest::newRow("after space: a line break is no space")
        << MenuItem::CapitaliseAfterSpace << lines << QByteArray("End.\r\nnext");
}

void ReshapeCommandsTest::capitaliseShowsTheResultInTheOutputOnly()
{
    QFETCH(MenuItem, item);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, shown);
    WindowFixture f;
    f.source().setBytes(source.toStdString());
    // The output starts as the decoded source, so any difference afterwards comes from the
    // command.
    f.context().refreshOutput();
    const SubstitutionTable table = f.window->table();

    QVERIFY(ChooseMenuCommand(*f.window, item));

    QCOMPARE(Bytes(f.output().bytes()), shown);
    QCOMPARE(Bytes(f.source().bytes()), source);
    QVERIFY(f.window->table() == table);
    QVERIFY(f.prompts.unexpected().isEmpty());
    QVERIFY(f.prompts.messages().isEmpty());

    // The next refresh shows the decoded source again.
    f.window->widthSlider()->setValue(40);
    // The sources are all shorter than the new width of 40, so none is wrapped and the refresh
    // adds only the closing line break.
    QCOMPARE(Bytes(f.output().bytes()), source.isEmpty() ? source : source + "\r\n");
}

// Nothing to capitalise leaves the old output alone, unlike a source of spaces only, for which the
// command after a space empties the output.
void ReshapeCommandsTest::capitaliseOfAnEmptySourceKeepsTheOutput()
{
    WindowFixture f;
    f.output().setBytes(StaleOutput);
    for (MenuItem item : {MenuItem::CapitaliseAfterPeriod, MenuItem::CapitaliseAfterSpace}) {
        QVERIFY(ChooseMenuCommand(*f.window, item));
        QCOMPARE(f.output().bytes(), StaleOutput);
        QVERIFY(f.source().bytes().empty());
    }
}

void ReshapeCommandsTest::capitaliseKeepsTheOutputsFirstVisibleLine()
{
    WindowFixture f;
    f.source().setBytes(WindowFixture::NumberedLines(300));
    f.context().refreshOutput();
    f.output().scrollLines(120);
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::CapitaliseAfterSpace));
    QVERIFY(f.output().bytes().starts_with("Line0\r\nline1\r\n"));
    QCOMPARE(f.output().firstVisibleLine(), 120);
    // The output's scroll is the program's own: the source stays where it was.
    QCOMPARE(f.source().firstVisibleLine(), 0);
}

// The class is declared in a .cpp, so its moc output has to be included below, or its meta-object
// would be missing at link time.
QTEST_MAIN(ReshapeCommandsTest)
#include "ReshapeCommandsTest.moc"
