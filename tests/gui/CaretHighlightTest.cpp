#include "WindowFixture.h"

#include "ui/CaretHighlight.h"
#include "ui/CellGrid.h"

#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int Unchanged = -1;
constexpr int TickMs = 500;

bool IsHighlighted(const QLineEdit* cell)
{
    return cell->palette().color(QPalette::Base) == QColor(0, 0, 255) &&
           cell->palette().color(QPalette::Text) == QColor(255, 255, 255);
}

// The one highlighted cell, or -1; -2 when more than one is.
int HighlightedCell(const CellGrid& cells)
{
    int found = -1;
    for (int code = 0; code < 256; ++code) {
        if (IsHighlighted(cells.cell(code)))
            found = found == -1 ? code : -2;
    }
    return found;
}

// What the window's timer runs at each tick, run at once.
void Tick(const WindowFixture& f)
{
    const CommandContext& c = f.context();
    HighlightCaretCell(c.source, c.output, c.cells);
}

} // namespace

class CaretHighlightTest : public QObject
{
    Q_OBJECT

private slots:
    void tickHighlightsTheCellAtTheCaret_data();
    void tickHighlightsTheCellAtTheCaret();
    void highlightMovesAndTheOldCellGetsItsDefaultColours();
    void theWindowsTimerTicksEveryHalfSecond();
};

void CaretHighlightTest::tickHighlightsTheCellAtTheCaret_data()
{
    QTest::addColumn<bool>("inOutput");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selectionStart"); // in characters, CR LF counting as two
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<bool>("focusInACell");
    QTest::addColumn<int>("expected");

    QTest::newRow("caret at the start") << false << QByteArray("ABC") << 0 << 0 << false << 65;
    QTest::newRow("selection's first character")
        << false << QByteArray("ABC") << 1 << 3 << false << 66;
    QTest::newRow("end of a line before CR LF")
        << false << QByteArray("ab\r\ncd") << 2 << 2 << false << 13;
    QTest::newRow("between CR and LF") << false << QByteArray("ab\r\ncd") << 3 << 3 << false << 10;
    QTest::newRow("very end of the text")
        << false << QByteArray("ABC") << 3 << 3 << false << Unchanged;
    QTest::newRow("empty pane") << false << QByteArray() << 0 << 0 << false << Unchanged;
    QTest::newRow("focus in a cell") << false << QByteArray("ABC") << 0 << 0 << true << Unchanged;
    QTest::newRow("output pane before Я") << true << QByteArray("x\xDF") << 1 << 1 << false << 223;
}

void CaretHighlightTest::tickHighlightsTheCellAtTheCaret()
{
    QFETCH(bool, inOutput);
    QFETCH(QByteArray, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(bool, focusInACell);
    QFETCH(int, expected);

    WindowFixture f;
    // A known highlight to see whether the tick changes it: cell 90 for the "Z".
    f.source().setBytes("Z");
    f.source().setFocus();
    Tick(f);
    QCOMPARE(HighlightedCell(f.window->cells()), 90);

    TextPane& pane = inOutput ? f.output() : f.source();
    pane.setBytes(text.toStdString());
    // Positions in the pane count bytes of UTF-8; these texts are ASCII up to the selection.
    pane.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(selectionStart),
                       static_cast<long>(selectionEnd));
    if (focusInACell)
        f.window->cells().cell(7)->setFocus();
    else
        pane.setFocus();

    Tick(f);
    QCOMPARE(HighlightedCell(f.window->cells()), expected == Unchanged ? 90 : expected);
}

void CaretHighlightTest::highlightMovesAndTheOldCellGetsItsDefaultColours()
{
    WindowFixture f;
    const QPalette defaults = f.window->cells().cell(66)->palette();
    f.source().setBytes("AB");
    f.source().setFocus();
    Tick(f);
    QCOMPARE(HighlightedCell(f.window->cells()), 65);
    f.source().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
    Tick(f);
    QCOMPARE(HighlightedCell(f.window->cells()), 66);
    QCOMPARE(f.window->cells().cell(65)->palette().color(QPalette::Base),
             defaults.color(QPalette::Base));
    QCOMPARE(f.window->cells().cell(65)->palette().color(QPalette::Text),
             defaults.color(QPalette::Text));
}

void CaretHighlightTest::theWindowsTimerTicksEveryHalfSecond()
{
    WindowFixture f;
    // A timer of the window itself, running from the start; the panes' carets blink on timers
    // of their own.
    int halfSecondTimers = 0;
    for (const QTimer* timer : f.window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        halfSecondTimers += timer->isActive() && timer->interval() == TickMs;
    QCOMPARE(halfSecondTimers, 1);

    // The real tick, once: it runs the highlight.
    f.source().setBytes("AB");
    f.source().setFocus();
    QCOMPARE(HighlightedCell(f.window->cells()), -1);
    QTRY_COMPARE_WITH_TIMEOUT(HighlightedCell(f.window->cells()), 65, 2 * TickMs);
}

QTEST_MAIN(CaretHighlightTest)
#include "CaretHighlightTest.moc"
