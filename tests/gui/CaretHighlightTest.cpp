#include "WindowFixture.h"

#include "ui/CellGrid.h"

#include <QLineEdit>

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

} // namespace

class CaretHighlightTest : public QObject
{
    Q_OBJECT

private slots:
    void tickHighlightsTheCellAtTheCaret_data();
    void tickHighlightsTheCellAtTheCaret();
    void highlightMovesAndTheOldCellGetsItsDefaultColours();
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
    QTRY_COMPARE_WITH_TIMEOUT(HighlightedCell(f.window->cells()), 90, 2 * TickMs);

    TextPane& pane = inOutput ? f.output() : f.source();
    pane.setBytes(text.toStdString());
    // Positions in the pane count bytes of UTF-8; these texts are ASCII up to the selection.
    pane.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(selectionStart),
                       static_cast<long>(selectionEnd));
    if (focusInACell)
        f.window->cells().cell(7)->setFocus();
    else
        pane.setFocus();

    if (expected == Unchanged) {
        QTest::qWait(2 * TickMs);
        QCOMPARE(HighlightedCell(f.window->cells()), 90);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(HighlightedCell(f.window->cells()), expected, 2 * TickMs);
    }
}

void CaretHighlightTest::highlightMovesAndTheOldCellGetsItsDefaultColours()
{
    WindowFixture f;
    const QPalette defaults = f.window->cells().cell(66)->palette();
    f.source().setBytes("AB");
    f.source().setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(HighlightedCell(f.window->cells()), 65, 2 * TickMs);
    f.source().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
    QTRY_COMPARE_WITH_TIMEOUT(HighlightedCell(f.window->cells()), 66, 2 * TickMs);
    QCOMPARE(f.window->cells().cell(65)->palette().color(QPalette::Base),
             defaults.color(QPalette::Base));
    QCOMPARE(f.window->cells().cell(65)->palette().color(QPalette::Text),
             defaults.color(QPalette::Text));
}

QTEST_MAIN(CaretHighlightTest)
#include "CaretHighlightTest.moc"
