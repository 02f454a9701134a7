#include "WindowFixture.h"

#include "ui/BlockCaret.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Sci = QsciScintillaBase;

// Where the editor puts the caret: the left edge of the character after it, the top of its line.
QRect CaretCell(const TextPane& pane)
{
    const long position = pane.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = pane.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    return {static_cast<int>(pane.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)),
            static_cast<int>(pane.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)),
            BlockCaret::Width,
            static_cast<int>(
                pane.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)))};
}

BlockCaret* TheBlock(const TextPane& pane)
{
    const QList<BlockCaret*> blocks = pane.viewport()->findChildren<BlockCaret*>();
    return blocks.size() == 1 ? blocks.constFirst() : nullptr;
}

// The pixels that differ between two pictures of the same size.
QList<QPoint> Differences(const QImage& a, const QImage& b)
{
    QList<QPoint> points;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                points << QPoint(x, y);
    return points;
}

// The timer the block blinks by.
QTimer* BlinkTimer(const BlockCaret& block)
{
    const QList<QTimer*> timers = block.findChildren<QTimer*>();
    return timers.size() == 1 ? timers.constFirst() : nullptr;
}

} // namespace

class BlockCaretTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheSourceHasTheBlock();
    void blockIsASolidEightPixelCellAtTheCaret_data();
    void blockIsASolidEightPixelCellAtTheCaret();
    void blockMovesWithItsLineWhenThePaneScrolls();
    void blinksEveryHalfSecondWhileFocused();
};

void BlockCaretTest::onlyTheSourceHasTheBlock()
{
    WindowFixture f;
    QVERIFY(TheBlock(f.source()) != nullptr);
    QVERIFY(f.output().viewport()->findChildren<BlockCaret*>().isEmpty());
    // The editor's own caret would stand beside the block: the source hides it.
    QCOMPARE(f.source().SendScintilla(Sci::SCI_GETCARETSTYLE), long(Sci::CARETSTYLE_INVISIBLE));
    // The output keeps the caret any new pane has.
    TextPane fresh(nullptr);
    for (const int message :
         {Sci::SCI_GETCARETSTYLE, Sci::SCI_GETCARETWIDTH, Sci::SCI_GETCARETPERIOD})
        QCOMPARE(f.output().SendScintilla(message), fresh.SendScintilla(message));
    QCOMPARE(f.output().SendScintilla(Sci::SCI_GETCARETSTYLE), long(Sci::CARETSTYLE_LINE));
    // The block is no control of its own: it takes neither the focus nor the mouse.
    QCOMPARE(TheBlock(f.source())->focusPolicy(), Qt::NoFocus);
    QVERIFY(TheBlock(f.source())->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void BlockCaretTest::blockIsASolidEightPixelCellAtTheCaret_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("typed");
    QTest::newRow("at the start") << QList<int>() << QString();
    QTest::newRow("before the wide W") << QList<int>{Qt::Key_Right, Qt::Key_Right} << QString();
    QTest::newRow("after the W") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                 << QString();
    QTest::newRow("at the end of a line") << QList<int>{Qt::Key_End} << QString();
    QTest::newRow("on the next line") << QList<int>{Qt::Key_Down, Qt::Key_Right} << QString();
    QTest::newRow("at the end of the text")
        << QList<int>{Qt::Key_PageDown, Qt::Key_End} << QString();
    QTest::newRow("after typing") << QList<int>{Qt::Key_Down} << QStringLiteral("xy");
}

void BlockCaretTest::blockIsASolidEightPixelCellAtTheCaret()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    WindowFixture f;
    TextPane& source = f.source();
    source.setBytes("aiWi b\r\n\tcd\r\nlast");
    source.setFocus();
    for (int key : keys)
        QTest::keyClick(&source, Qt::Key(key));
    QTest::keyClicks(&source, typed);
    BlockCaret* block = TheBlock(source);
    QVERIFY(block != nullptr);
    // The editor reports the caret's new place when it next paints.
    QTRY_COMPARE(block->geometry(), CaretCell(source));
    QCOMPARE(block->width(), 8);
    QVERIFY(block->height() >= source.fontMetrics().height());

    // A caret that has just moved shows at once: the picture with it, then without it.
    QTRY_VERIFY(block->isVisible());
    const QImage shown = source.viewport()->grab().toImage();
    f.output().setFocus();
    QTRY_VERIFY(!block->isVisible());
    const QImage hidden = source.viewport()->grab().toImage();
    const QList<QPoint> changed = Differences(shown, hidden);
    // Solid: every pixel of the cell is changed, and nothing else is.
    QCOMPARE(changed.size(), block->width() * block->height());
    QRect covered;
    for (const QPoint& p : changed)
        covered |= QRect(p, QSize(1, 1));
    QCOMPARE(covered, block->geometry());
}

void BlockCaretTest::blockMovesWithItsLineWhenThePaneScrolls()
{
    WindowFixture f;
    f.source().setBytes(WindowFixture::NumberedLines(100));
    f.source().setFocus();
    QTest::keyClick(&f.source(), Qt::Key_Down);
    BlockCaret* block = TheBlock(f.source());
    QTRY_COMPARE(block->geometry(), CaretCell(f.source()));
    const int top = block->y();
    f.source().scrollLines(1);
    QTRY_COMPARE(block->geometry(), CaretCell(f.source()));
    QCOMPARE(block->y(), top - block->height());
}

void BlockCaretTest::blinksEveryHalfSecondWhileFocused()
{
    WindowFixture f;
    f.source().setBytes("text");
    BlockCaret* block = TheBlock(f.source());
    QTimer* blink = BlinkTimer(*block);
    QVERIFY(blink != nullptr);
    QCOMPARE(blink->interval(), BlockCaret::BlinkPeriodMs);
    QCOMPARE(BlockCaret::BlinkPeriodMs, 500);
    QVERIFY(!block->isVisible());
    QVERIFY(!blink->isActive());

    f.source().setFocus();
    QVERIFY(block->isVisible());
    QVERIFY(blink->isActive());
    // Each tick turns the block off or on again: one real tick, then the rest at once.
    QSignalSpy ticks(blink, &QTimer::timeout);
    QVERIFY(ticks.wait(4 * BlockCaret::BlinkPeriodMs));
    QVERIFY(!block->isVisible());
    blink->setInterval(1);
    QVERIFY(ticks.wait());
    QVERIFY(block->isVisible());
    QVERIFY(ticks.wait());
    QVERIFY(!block->isVisible());

    // Without the focus the block is hidden and no longer blinks.
    f.window->substitutionField()->setFocus();
    QVERIFY(!block->isVisible());
    QVERIFY(!blink->isActive());
}

QTEST_MAIN(BlockCaretTest)
#include "BlockCaretTest.moc"
