/*
 * Checks the byte view of the analysis window, which shows the source text in rows of eight bytes,
 * with the row's offset, the bytes in hex and their table entries. The tests also cover the
 * two-way link between the view's marked byte and the caret of the source pane. Each test fills
 * the source of a fresh window first and then opens the view through the menu. A caret move
 * reaches the view and the status line when the editor next paints, so those checks wait, while a
 * click in the view sets the source's selection at once.
 */
#include "AnalysisTexts.h"
#include "MenuCommand.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/AnalysisWindow.h"
#include "ui/ByteView.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Three lines: a Cyrillic letter (two bytes of UTF-8 in the editor) and a tab in the first,
// CR LF, LF and CR line ends, 19 bytes in all.
const std::string Text = Windows1251("AЖ\tB\r\nccc\nddd\reeeee");

// Opens the tool window by its menu command and turns to the byte view's tab, so that the view is
// the one shown when a test measures or clicks it. QVERIFY cannot be used in a function that
// returns a value, so a missing command ends the run with qFatal.
AnalysisWindow& OpenByteView(WindowFixture& f)
{
    AnalysisWindow& analysis = f.context().analysisWindow;
    if (!ChooseMenuCommand(*f.window, MenuItem::AnalysisWindow))
        qFatal("no menu command for the tool window");
    analysis.tabs()->setCurrentWidget(&analysis.byteView());
    return analysis;
}

// Eight digits with leading zeros, as the view and the status line write an offset: 18 becomes
// 00000012.
QString Hex(std::size_t offset)
{
    return QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

class ByteViewTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowOffsetsBytesAndEntries();
    void followsTheSourcesCaret_data();
    void followsTheSourcesCaret();
    void aClickMovesTheCaretThere_data();
    void aClickMovesTheCaretThere();
    void aLongTextScrollsToTheCaretsRow();
};

void ByteViewTest::rowsShowOffsetsBytesAndEntries()
{
    WindowFixture f;
    f.source().setBytes(Text);
    ByteView& view = OpenByteView(f).byteView();
    QVERIFY(QTest::qWaitForWindowExposed(&f.context().analysisWindow));
    const ByteView::RowCells first = view.rowCells(0);
    QCOMPARE(first.offset, QStringLiteral("00000000"));
    QCOMPARE(first.decimal, QStringLiteral("0"));
    // Bytes are those of Windows-1251, so Ж is the single byte C6 although the editor stores two
    // for it.
    QCOMPARE(first.bytes, QStringList({"41", "C6", "09", "42", "0D", "0A", "63", "63"}));
    QCOMPARE(first.entries, QStringList({"A", "Ж", "\\t", "B", "\\r", "\\n", "c", "c"}));
    // The last row holds what is left.
    QCOMPARE(view.rowText(2), QStringLiteral("00000010 16 65 65 65 e e e"));
    // The entries are those in force.
    TypeIntoCell(f.window->cells(), 'c', QStringLiteral("щ"));
    // Offsets 6 and 7 hold the first two letters c; the third, at offset 8, opens the next row.
    QCOMPARE(view.rowCells(0).entries.mid(6), QStringList({"щ", "щ"}));
    QCOMPARE(view.rowCells(1).entries[0], QStringLiteral("щ"));
    // A new text shows at once.
    f.source().setBytes("xyz");
    QCOMPARE(view.rowText(0), QStringLiteral("00000000 0 78 79 7A x y z"));
    // Three bytes fit in one row, so nothing is left to scroll.
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void ByteViewTest::followsTheSourcesCaret_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("status");
    QTest::newRow("the start") << 0 << QStringLiteral("00000000 (0), байт 41 «A»");
    // The editor's own position here is 3, because Ж takes two bytes of UTF-8; the view must still
    // say 2.
    QTest::newRow("after a Cyrillic letter") << 2 << QStringLiteral("00000002 (2), байт 09 «\\t»");
    QTest::newRow("the LF of CR LF") << 5 << QStringLiteral("00000005 (5), байт 0A «\\n»");
    QTest::newRow("after a LF, in the next row")
        << 10 << QStringLiteral("0000000A (10), байт 64 «d»");
    QTest::newRow("after a lone CR") << 14 << QStringLiteral("0000000E (14), байт 65 «e»");
    QTest::newRow("the end") << 18 << QStringLiteral("00000012 (18), байт 65 «e»");
    // 19 is the size of the text, a valid place for the caret with no byte behind it.
    QTest::newRow("past the end") << 19 << QStringLiteral("00000013 (19), конец текста");
}

void ByteViewTest::followsTheSourcesCaret()
{
    QFETCH(int, offset);
    QFETCH(QString, status);
    const auto at = static_cast<std::size_t>(offset);
    WindowFixture f;
    f.source().setBytes(Text);
    AnalysisWindow& analysis = OpenByteView(f);
    ByteView& view = analysis.byteView();
    // An empty range sets the caret without selecting anything.
    f.source().selectRange({at, at});
    // The editor tells of the caret's move when it next paints.
    QTRY_COMPARE(analysis.caretStatus()->text(), QStringLiteral("Курсор: ") + status);
    // Past the last byte there is nothing to mark, and byteRect has no byte to measure.
    if (at < Text.size()) {
        QCOMPARE(view.markedOffset(), std::optional(at));
        QVERIFY(!view.byteRect(at).isEmpty());
    }
    // The byte and its entry: the status follows a change of the table.
    if (at == 0) {
        // The caret stays where it is, so only the change of the entry can bring the new status
        // text.
        TypeIntoCell(f.window->cells(), 'A', QStringLiteral("Ы"));
        QTRY_COMPARE(analysis.caretStatus()->text(),
                     QStringLiteral("Курсор: 00000000 (0), байт 41 «Ы»"));
    }
}

void ByteViewTest::aClickMovesTheCaretThere_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("onEntry");
    QTest::newRow("a byte of the first row") << 3 << false;
    QTest::newRow("the entry of the CR of CR LF") << 4 << true;
    QTest::newRow("a byte after a lone CR") << 15 << false;
    QTest::newRow("the last entry") << 18 << true;
}

// The byte and its entry are separate targets in a row, and a click on either must put the caret
// before that byte.
void ByteViewTest::aClickMovesTheCaretThere()
{
    QFETCH(int, offset);
    QFETCH(bool, onEntry);
    const auto at = static_cast<std::size_t>(offset);
    WindowFixture f;
    f.source().setBytes(Text);
    AnalysisWindow& analysis = OpenByteView(f);
    QVERIFY(QTest::qWaitForWindowExposed(&analysis));
    ByteView& view = analysis.byteView();
    const QRect rect = onEntry ? view.entryRect(at) : view.byteRect(at);
    // An empty rectangle would send the click to a meaningless point and hide the real cause of a
    // failure.
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(f.source().selectedRange(), (TextRange{at, at}));
    QTRY_COMPARE(view.markedOffset(), std::optional(at));
    QVERIFY(analysis.caretStatus()->text().startsWith(QStringLiteral("Курсор: ") + Hex(at)));
}

void ByteViewTest::aLongTextScrollsToTheCaretsRow()
{
    // 4 MiB in lines of 64: the rows far down are painted as the caret gets there.
    std::string text;
    while (text.size() < (std::size_t{4} << 20))
        text += std::string(62, 'q') + "\r\n";
    // The text is 4194304 bytes, so this is offset 4194204: byte 28 of its line, among the
    // letters, and column 4 of row 524275.
    const std::size_t far = text.size() - 100;
    text[far] = 'Z';
    WindowFixture f;
    f.source().setBytes(text);
    AnalysisWindow& analysis = OpenByteView(f);
    QVERIFY(QTest::qWaitForWindowExposed(&analysis));
    ByteView& view = analysis.byteView();
    // The size divides evenly by eight into 524288 rows, so no partial last row has to be added.
    QCOMPARE(view.verticalScrollBar()->maximum(),
             static_cast<int>(text.size() / ByteView::BytesPerRow) - view.rowsOnView());
    f.source().selectRange({far, far});
    QTRY_COMPARE(view.markedOffset(), std::optional(far));
    const std::size_t row = far / ByteView::BytesPerRow;
    QVERIFY(view.firstRow() <= row && row < view.firstRow() + view.rowsOnView());
    QCOMPARE(view.rowCells(row).bytes[static_cast<qsizetype>(far % ByteView::BytesPerRow)],
             QStringLiteral("5A"));
    QCOMPARE(analysis.caretStatus()->text(),
             QStringLiteral("Курсор: %1 (%2), байт 5A «Z»").arg(Hex(far)).arg(far));
    // A click there comes back to the same byte.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.byteRect(far + 1).center());
    QCOMPARE(f.source().selectedRange(), (TextRange{far + 1, far + 1}));
}

QTEST_MAIN(ByteViewTest)
#include "ByteViewTest.moc"
