/*
 * Checks how the output is refreshed after an edit in a table cell or a move of the width slider:
 * the refresh is put off to the event queue, so several waiting keys cost at most one replacement
 * of the output's text. It also checks that a refresh still waiting shows what the source, table
 * and width were at the edit, whatever changes before it runs. The expected text comes from
 * ReferenceDecodeAndWrap, and the output is read both through bytes() and through EditorBytes.
 * Posted events are sent by hand, because the tests depend on what has run at which moment.
 */
#include "CompareText.h"
#include "EditorText.h"
#include "ReferenceDecoding.h"
#include "TestTables.h"
#include "WindowFixture.h"

#include "source/Reshaping.h"
#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"
#include "ui/TableChanges.h"
#include "ui/WidgetText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>

namespace {

// Lines with the letter "а" (code 224) in every word, and other letters.
const std::string Source = "\xE0\xE1 \xE2\xE0 abc\r\n\xE0 \xE0\xE0 q\r\n";

// The widget that gets the posted keys.
enum class Target
{
    Cell224,
    Slider,
};

// Posts a press and a release of the key to the widget, as the window system hands them over:
// they wait in the queue until the events before them have been handled.
void PostKey(QWidget& widget, int key)
{
    // Backspace and Right carry no text. A letter's key code is its capital, so Key_X becomes "x".
    const QString text = key == Qt::Key_Backspace || key == Qt::Key_Right
                             ? QString()
                             : QString(QChar(key).toLower());
    // The queue takes ownership of a posted event and deletes it, so it has to be made with new.
    QCoreApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Whatever stands between a cell's edit and the handling of the events waiting then.
enum class Between
{
    Nothing,
    OutputRead,
    SourceReplaced,
    SourceTyped,
    TableTakenWithoutRefresh,
    Capitalised,
    WidthMoved,
};

} // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Between)

class QueuedRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void queuedKeysMakeOneRefresh_data();
    void queuedKeysMakeOneRefresh();
    void aRefreshToComeIsTheRuleAtTheEdit_data();
    void aRefreshToComeIsTheRuleAtTheEdit();
};

void QueuedRefreshTest::queuedKeysMakeOneRefresh_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("entry"); // of cell 224 afterwards
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("replacements"); // of the output's text

    const int bs = Qt::Key_Backspace;
    QTest::newRow("three letters")
        << Target::Cell224 << QList{int(Qt::Key_X), int(Qt::Key_Y), int(Qt::Key_Z)}
        << QStringLiteral("аxyz") << 0 << 1;
    // The entry ends as it began, so the one refresh finds the text already shown and replaces
    // nothing.
    QTest::newRow("a letter typed and taken back")
        << Target::Cell224 << QList{int(Qt::Key_X), bs} << QStringLiteral("а") << 0 << 0;
    // The cell goes from "а" to "аxy", and three backspaces take it down to an empty entry, which
    // drops the letter from the output.
    QTest::newRow("letters and then the whole entry deleted")
        << Target::Cell224 << QList{int(Qt::Key_X), int(Qt::Key_Y), bs, bs, bs} << QString() << 0
        << 1;
    QTest::newRow("three steps of the slider")
        << Target::Slider << QList{int(Qt::Key_Right), int(Qt::Key_Right), int(Qt::Key_Right)}
        << QStringLiteral("а") << 3 << 1;
}

void QueuedRefreshTest::queuedKeysMakeOneRefresh()
{
    QFETCH(Target, target);
    QFETCH(QList<int>, keys);
    QFETCH(QString, entry);
    QFETCH(int, width);
    QFETCH(int, replacements);
    WindowFixture f;
    f.source().setBytes(Source);
    f.context().refreshOutput();
    QLineEdit* cell = f.window->cells().cell(224);
    QWidget* widget =
        target == Target::Cell224 ? static_cast<QWidget*>(cell) : f.window->widthSlider();
    widget->setFocus();
    // Puts the caret at the end with nothing selected, so letters are appended and backspaces take
    // them off again.
    cell->end(false);
    QCoreApplication::sendPostedEvents(); // the focus's own refresh

    // Watches only from here on, after the refresh that the focus caused, so that the count covers
    // the keys alone.
    QSignalSpy replaced(&f.output(), &TextPane::textReplaced);
    for (const int key : keys)
        PostKey(*widget, key);
    // A call sends what was queued when it began. The refresh posted by the first key therefore
    // waits for the second call, behind the keys that remain.
    QCoreApplication::sendPostedEvents(); // the keys
    QCoreApplication::sendPostedEvents(); // what they posted

    QCOMPARE(cell->text(), entry);
    QCOMPARE(f.window->widthSlider()->value(), width);
    // The expected table is the plain one with entry 224 alone replaced. In the slider row that
    // entry is "а" itself, so the table stays plain.
    SubstitutionTable table = PlainTable();
    table.setEntry(224, FromWidgetText(entry));
    QCOMPARE(f.window->table(), table);
    const std::string expected =
        ReferenceDecodeAndWrap(Source, table, static_cast<std::size_t>(width));
    COMPARE_TEXT(f.output().bytes(), expected);
    COMPARE_TEXT(EditorBytes(f.output()), expected);
    QCOMPARE(replaced.count(), replacements);
}

void QueuedRefreshTest::aRefreshToComeIsTheRuleAtTheEdit_data()
{
    QTest::addColumn<Between>("between");
    QTest::newRow("nothing") << Between::Nothing;
    QTest::newRow("the output read") << Between::OutputRead;
    QTest::newRow("the source replaced by the program") << Between::SourceReplaced;
    QTest::newRow("the source typed into") << Between::SourceTyped;
    QTest::newRow("a table taken in without a refresh, as a table file is")
        << Between::TableTakenWithoutRefresh;
    QTest::newRow("the output capitalised") << Between::Capitalised;
    QTest::newRow("the width moved") << Between::WidthMoved;
}

void QueuedRefreshTest::aRefreshToComeIsTheRuleAtTheEdit()
{
    QFETCH(Between, between);
    WindowFixture f;
    f.source().setBytes(Source);
    f.context().refreshOutput();
    QLineEdit* cell = f.window->cells().cell(224);
    cell->setFocus();
    cell->end(false);
    QCoreApplication::sendPostedEvents();

    // keyClick delivers the key at once: the entry is changed when it returns, while the refresh
    // is still waiting.
    QTest::keyClick(cell, 'x');
    SubstitutionTable table = PlainTable();
    // With this entry the first line of the source, E0 E1 space E2 E0 space abc, gains an "x"
    // after both E0 bytes.
    table.setEntry(224, "\xE0x");
    std::string expected = ReferenceDecodeAndWrap(Source, table, 0);
    switch (between) {
    case Between::Nothing:
        break;
    case Between::OutputRead:
        // A read must not see the old text: it already gives the refreshed output, before the
        // queue has run.
        COMPARE_TEXT(f.output().bytes(), expected);
        break;
    case Between::SourceReplaced:
        // `expected` stays as it was: the waiting refresh decodes the source of the time of the
        // edit, not these three letters.
        f.source().setBytes("\xE0\xE0\xE0");
        break;
    case Between::SourceTyped:
        f.source().setFocus();
        // The caret of the source is at its start, so the "q" goes before the text. The output is
        // still expected without it.
        QTest::keyClick(&f.source(), 'q');
        QCOMPARE(f.source().bytes(), "q" + Source);
        break;
    case Between::TableTakenWithoutRefresh:
        // Changes entry 224 again and names it as changed, but asks for the output to be kept. The
        // waiting refresh must still use "\xE0x", not "Z".
        f.context().tableChanges.apply(
            [](SubstitutionTable& t) {
                t.setEntry(224, "Z");
                TableChanges::Cells cells;
                cells.set(224);
                return cells;
            },
            TableChanges::Output::Keep);
        break;
    case Between::Capitalised:
        // The command puts its own result in the output, and the refresh from the edit must not
        // come later and overwrite it.
        RunMenuCommand(f.context(), MenuItem::CapitaliseAfterSpace);
        expected = CapitaliseAfterSpace(Source);
        break;
    case Between::WidthMoved:
        // Moving the width is a new edit with a refresh of its own, so here the new width counts,
        // together with the entry typed before.
        f.window->widthSlider()->setValue(5);
        expected = ReferenceDecodeAndWrap(Source, table, 5);
        break;
    }
    QCoreApplication::sendPostedEvents();

    COMPARE_TEXT(f.output().bytes(), expected);
    COMPARE_TEXT(EditorBytes(f.output()), expected);
}

QTEST_MAIN(QueuedRefreshTest)
#include "QueuedRefreshTest.moc"
