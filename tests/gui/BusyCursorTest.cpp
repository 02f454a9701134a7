#include "TestFiles.h"
#include "WindowFixture.h"

#include "ui/BusyCursor.h"
#include "ui/SourceFileCommands.h"

#include <QCursor>
#include <QSlider>

namespace {

// Lines of 70 characters and CR LF, `size` bytes in all.
std::string Lines(std::size_t size)
{
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        const std::size_t column = text.size() % 72;
        text += column < 70 ? static_cast<char>('a' + column % 26) : column == 70 ? '\r' : '\n';
    }
    return text;
}

// The cursor the program shows over its windows: -1 for none of its own.
int OverrideCursorShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : -1;
}

} // namespace

class BusyCursorTest : public QObject
{
    Q_OBJECT

private slots:
    void longWorkShowsTheWaitCursor_data();
    void longWorkShowsTheWaitCursor();
    void aLongLineShowsTheWaitCursorUntilRepainted_data();
    void aLongLineShowsTheWaitCursorUntilRepainted();
};

void BusyCursorTest::longWorkShowsTheWaitCursor_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("byTheSlider"); // else loaded from a file
    QTest::addColumn<QList<int>>("cursors");

    constexpr auto Long = static_cast<qint64>(BusyCursor::LongTextBytes);
    const int wait = Qt::WaitCursor;
    // The source pane takes the loaded text, then the output pane its decoding.
    QTest::newRow("short text loaded") << 1000LL << false << QList{-1, -1};
    QTest::newRow("text a byte short of long, loaded") << Long - 1 << false << QList{-1, -1};
    QTest::newRow("long text loaded") << Long << false << QList{wait, wait};
    QTest::newRow("short text cut by the slider") << 1000LL << true << QList{-1};
    QTest::newRow("long text cut by the slider") << Long << true << QList{wait};
}

void BusyCursorTest::longWorkShowsTheWaitCursor()
{
    QFETCH(qint64, size);
    QFETCH(bool, byTheSlider);
    QFETCH(QList<int>, cursors);
    CurrentTemporaryFolder folder;
    const std::string text = Lines(static_cast<std::size_t>(size));
    WindowFixture f;
    if (byTheSlider)
        f.source().setBytes(text);
    else
        QVERIFY(WriteFileBytes(folder.path("text.txt"), QByteArray::fromStdString(text)));
    QList<int> seen;
    for (TextPane* pane : {&f.source(), &f.output()})
        QObject::connect(pane, &TextPane::textReplaced, pane,
                         [&seen] { seen.append(OverrideCursorShape()); });

    if (byTheSlider)
        f.window->widthSlider()->setValue(40);
    else
        f.loadSourceFile(folder.path("text.txt"));

    QCOMPARE(seen, cursors);
    QCOMPARE(OverrideCursorShape(), -1);
    QCOMPARE(f.source().bytes().size(), text.size());
    QVERIFY(f.prompts.messages().isEmpty());
}

void BusyCursorTest::aLongLineShowsTheWaitCursorUntilRepainted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("busy");
    const QByteArray line(static_cast<qsizetype>(LongLineBytes), 'x');
    QTest::newRow("long line alone") << line << true;
    QTest::newRow("long line after short ones") << QByteArray("a\r\nb\n") + line << true;
    QTest::newRow("a byte short, between CRs") << "\r" + line.left(line.size() - 1) + "\r" << false;
    QTest::newRow("many short lines")
        << QByteArray(static_cast<qsizetype>(LongLineBytes) * 2, '\n') << false;
}

void BusyCursorTest::aLongLineShowsTheWaitCursorUntilRepainted()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, busy);
    WindowFixture f;
    f.source().setBytes(text.toStdString());
    QCOMPARE(OverrideCursorShape(), busy ? int(Qt::WaitCursor) : -1);
    // Emptied before the repaint, so that the test does not wait for the long layout.
    f.source().setBytes("");
    QTRY_COMPARE(OverrideCursorShape(), -1);
}

QTEST_MAIN(BusyCursorTest)
#include "BusyCursorTest.moc"
