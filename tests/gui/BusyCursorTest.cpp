#include "PaintWatch.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include "ui/BusyCursor.h"
#include "ui/CellGrid.h"
#include "ui/MenuCommands.h"
#include "ui/SourceFileCommands.h"
#include "ui/WindowStart.h"

#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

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
    void aLongLineIsLaidOutAfterTheWindowIsPaintedUnderTheWaitCursor();
    void theStartUpFileLoadsUnderThePaintedWindow();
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

    if (byTheSlider) {
        f.window->widthSlider()->setValue(40);
        f.runPostedRefresh();
    } else {
        f.loadSourceFile(folder.path("text.txt"));
    }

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

// Tells which pass of the window's painting the first paint of a cell and the first paint
// of a pane's text belong to, and the cursor the pane's paint saw. A pass paints all that
// waits and puts it on the screen; what comes after a pass has been seen.
class PaintLog final : public QObject
{
public:
    PaintLog(QWidget& window, QWidget& cell, TextPane& pane) : m_window(window), m_cell(cell)
    {
        window.installEventFilter(this);
        cell.installEventFilter(this);
        // The editor's own notice of a paint of its text.
        connect(&pane, &QsciScintillaBase::SCN_PAINTED, this, [this] {
            if (panePass != NotYet)
                return;
            panePass = m_current;
            paneCursor = OverrideCursorShape();
        });
    }

    static constexpr int NotYet = -2;
    static constexpr int OutsideAPass = -1;
    int cellPass = NotYet;
    int panePass = NotYet;
    int paneCursor = NotYet;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::UpdateRequest) {
            m_current = ++m_passes;
            QTimer::singleShot(0, this, [this] { m_current = OutsideAPass; }); // after the pass
        } else if (watched == &m_cell && event->type() == QEvent::Paint && cellPass == NotYet) {
            cellPass = m_current;
        }
        return false;
    }

private:
    QWidget& m_window;
    QWidget& m_cell;
    int m_passes = 0;
    int m_current = OutsideAPass;
};

void BusyCursorTest::aLongLineIsLaidOutAfterTheWindowIsPaintedUnderTheWaitCursor()
{
    WindowFixture f;
    // A 1000-letter source, and cell 97 given 300 letters: one output line of 300,000.
    f.source().setBytes(std::string(1000, 'a'));
    f.context().refreshOutput();
    QLineEdit* cell = f.window->cells().cell('a');
    {
        // The pass that paints the focused cell paints all that waits.
        const PaintWatch painted(*cell);
        cell->setFocus();
        cell->selectAll();
        QVERIFY(painted.waitForPaint());
    }
    PaintLog log(*f.window, *cell, f.output());
    QGuiApplication::clipboard()->setText(QString(300, u'x'));
    RunMenuCommand(f.context(), MenuItem::Paste);
    QCOMPARE(f.output().bytes().size(), std::size_t{300000});
    f.runPostedRefresh();
    QCOMPARE(OverrideCursorShape(), int(Qt::WaitCursor));

    QTRY_VERIFY(log.panePass != PaintLog::NotYet);
    QVERIFY(log.cellPass > 0);
    QCOMPARE(log.paneCursor, int(Qt::WaitCursor));
    // The paint that lays the line out comes after the pass that showed the typed cell.
    QVERIFY(log.panePass != log.cellPass);
    QTRY_COMPARE(OverrideCursorShape(), -1);
}

void BusyCursorTest::theStartUpFileLoadsUnderThePaintedWindow()
{
    CurrentTemporaryFolder folder;
    const std::string text = Lines(100000);
    QVERIFY(WriteFileBytes(folder.path("text.txt"), QByteArray::fromStdString(text)));
    ScriptedPrompts prompts;
    MainWindow window(prompts);
    struct Seen
    {
        bool painted = false;
        int cursor = -1;
    };
    Seen atTheLoad;
    PaintLog log(window, *window.cells().cell(0), *window.outputPane());
    connect(window.sourcePane(), &TextPane::textReplaced, this, [&] {
        atTheLoad = {log.cellPass > 0, OverrideCursorShape()};
    });
    ShowWindowAndLoad(window, window.context(), {folder.path("text.txt")});
    QVERIFY(window.sourcePane()->bytes().empty()); // not before the window is on the screen

    QTRY_COMPARE(window.sourcePane()->bytes().size(), text.size());
    QVERIFY(atTheLoad.painted);
    QCOMPARE(atTheLoad.cursor, int(Qt::WaitCursor));
    QCOMPARE(OverrideCursorShape(), -1);
    QVERIFY(prompts.messages().isEmpty());
}

QTEST_MAIN(BusyCursorTest)
#include "BusyCursorTest.moc"
