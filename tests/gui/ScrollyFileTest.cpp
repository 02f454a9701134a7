/*
 * Checks the round trip through scrolly.txt: the button writes the output pane and then the source
 * pane, each followed by CR LF, and the next start loads that file back. Tests of the button work
 * in a temporary current folder and compare raw bytes, so line ends and Windows-1251 letters
 * count. The later tests make the save fail, by size, by a blocked name, by a full disk or by a
 * lost folder, and expect one message and untouched data.
 */
#include "TestFiles.h"
#include "WindowFixture.h"

#include "ui/SourceFileCommands.h"

#include <QPushButton>

namespace {

// Goes through a mouse click and not a direct call, so the tests also cover the button's
// connection to the save.
void ClickScrolly(MainWindow& window)
{
    QTest::mouseClick(window.scrollyButton(), Qt::LeftButton);
}

// Title and text of the message, in the order in which the scripted prompts record them.
const QPair<QString, QString> FailureMessage{QStringLiteral("Ошибка"),
                                             QStringLiteral("Не удалось сохранить scrolly.txt")};

} // namespace

class ScrollyFileTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyPanesWriteTwoLineEnds();
    void clickWritesOutputThenSourceAndChangesNothing();
    void secondClickReplacesTheFile();
    void restartLoadsWhatTheButtonWrote();
    void whatTheButtonMayWriteTheNextStartReads_data();
    void whatTheButtonMayWriteTheNextStartReads();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void vanishedCurrentFolderIsReported();
};

void ScrollyFileTest::emptyPanesWriteTwoLineEnds()
{
    // Declared before the fixture, so the window is destroyed first and the folder outlives it.
    CurrentTemporaryFolder folder;
    WindowFixture f;
    ClickScrolly(*f.window);
    // Each pane adds its own CR LF even when it is empty, which gives four bytes and never an
    // empty file.
    QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")), QByteArray("\r\n\r\n"));
    QCOMPARE(folder.names(), QStringList{"scrolly.txt"});
    QVERIFY(f.prompts.messages().isEmpty());
}

void ScrollyFileTest::clickWritesOutputThenSourceAndChangesNothing()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes("source \xCF\xF0\xE8\r\nline\n");
    f.output().setBytes("output\rX");
    const SubstitutionTable table = f.window->table();

    ClickScrolly(*f.window);

    // The panes' own line ends stay as they are: the lone CR in the output is kept, and the
    // source's last LF is followed by the added CR LF, hence \n\r\n at the end.
    QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")),
             QByteArray("output\rX\r\nsource \xCF\xF0\xE8\r\nline\n\r\n"));
    QCOMPARE(f.source().bytes(), "source \xCF\xF0\xE8\r\nline\n");
    QCOMPARE(f.output().bytes(), "output\rX");
    QVERIFY(f.window->table() == table);
    QVERIFY(f.prompts.messages().isEmpty());
}

void ScrollyFileTest::secondClickReplacesTheFile()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes("a much longer first source text");
    ClickScrolly(*f.window);
    f.source().setBytes("b");
    ClickScrolly(*f.window);
    // The second text is much shorter than the first, so bytes left over from the first write
    // would show after it. The leading CR LF belongs to the output pane, which stayed empty.
    QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")), QByteArray("\r\nb\r\n"));
}

void ScrollyFileTest::restartLoadsWhatTheButtonWrote()
{
    CurrentTemporaryFolder folder;
    const QByteArray expected("X \xC4\xE0\r\nY\tz\r\n");
    {
        // The inner scope destroys the first window before the second is made, so the text can
        // reach the second only through the file.
        WindowFixture before;
        before.output().setBytes("X \xC4\xE0");
        before.source().setBytes("Y\tz");
        ClickScrolly(*before.window);
    }
    WindowFixture after;
    LoadStartupFiles(after.context(), {});
    // The two panes are not split apart again: the whole file becomes the source, and the output
    // repeats it because the preset table leaves these bytes unchanged.
    QCOMPARE(QByteArray::fromStdString(after.source().bytes()), expected);
    QCOMPARE(QByteArray::fromStdString(after.output().bytes()), expected);
    QVERIFY(after.prompts.messages().isEmpty());
}

void ScrollyFileTest::whatTheButtonMayWriteTheNextStartReads_data()
{
    QTest::addColumn<int>("outputLength");
    QTest::addColumn<int>("sourceLength");
    QTest::addColumn<bool>("written");
    // The start-up load reads files of up to 64 bytes here; the text has 4 bytes of line ends.
    QTest::newRow("both panes empty") << 0 << 0 << true;
    // 30 + 29 + 4 makes 63 bytes; the next two rows make 64, which is still written, and 65, which
    // is refused.
    QTest::newRow("one byte under the limit") << 30 << 29 << true;
    QTest::newRow("the limit exactly") << 30 << 30 << true;
    QTest::newRow("one byte over the limit") << 30 << 31 << false;
    // Here the output with the line ends makes 74 bytes, with nothing from the source.
    QTest::newRow("the output alone over the limit") << 70 << 0 << false;
    QTest::newRow("far over the limit") << 5000 << 5000 << false;
}

// A button that wrote what the next start refuses would lose the text it meant to keep: the
// start says "Error reading", and the next press replaces the file.
void ScrollyFileTest::whatTheButtonMayWriteTheNextStartReads()
{
    QFETCH(int, outputLength);
    QFETCH(int, sourceLength);
    QFETCH(bool, written);
    constexpr std::size_t Limit = 64;
    CurrentTemporaryFolder folder;
    // An earlier file has to be there, so that a refused save can be seen to leave it alone.
    QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), "previous\r\n"));
    const std::string output(static_cast<std::size_t>(outputLength), 'o');
    const std::string source(static_cast<std::size_t>(sourceLength), 's');
    using Messages = QList<QPair<QString, QString>>;
    Messages saving;
    {
        WindowFixture before;
        before.output().setBytes(output);
        before.source().setBytes(source);
        // Called directly and not through the button, because the small limit has to be passed in.
        // The load below gets the same limit, which is what makes the two comparable.
        SaveScrollyFile(before.output(), before.source(), before.prompts, Limit);
        saving = before.prompts.messages();
    }
    // Whatever the button left in place, the next start loads whole.
    const QByteArray inPlace = ReadFileBytes(folder.path("scrolly.txt"));
    WindowFixture after;
    LoadStartupFiles(after.context(), {}, Limit);
    QVERIFY(after.prompts.messages().isEmpty());
    QCOMPARE(QByteArray::fromStdString(after.source().bytes()), inPlace);

    // A refused save leaves the earlier file whole; nothing is cut down to fit.
    const QByteArray expected =
        written ? QByteArray::fromStdString(output + "\r\n" + source + "\r\n") : "previous\r\n";
    QCOMPARE(inPlace, expected);
    QCOMPARE(saving, written ? Messages() : Messages{FailureMessage});
    QCOMPARE(folder.names(), QStringList{"scrolly.txt"});
}

void ScrollyFileTest::failedWriteKeepsThePreviousFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a folder named scrolly.txt holds a file") << "folder in the way";
    QTest::newRow("the disk takes no more bytes") << "write fails";
}

void ScrollyFileTest::failedWriteKeepsThePreviousFile()
{
    QFETCH(QString, fault);
    CurrentTemporaryFolder folder;
    WindowFixture f;
    f.source().setBytes("a new text longer than the limit on file sizes");
    if (fault == "folder in the way") {
        QVERIFY(QDir(folder.path()).mkpath("scrolly.txt"));
        // The file inside shows that the failed save neither emptied nor replaced the folder.
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt/inside"), "kept"));
        ClickScrolly(*f.window);
        QCOMPARE(ReadFileBytes(folder.path("scrolly.txt/inside")), QByteArray("kept"));
    } else {
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), "previous\r\n"));
        {
            // The limit covers the click alone and ends with the scope. The new text is longer
            // than 4 bytes, so the write breaks off partway, and the earlier file survives only if
            // it was not opened for overwriting.
            const FileSizeLimit limit(4);
            ClickScrolly(*f.window);
        }
        QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")), QByteArray("previous\r\n"));
    }
    QCOMPARE(f.prompts.messages(), QList{FailureMessage});
    // No temporary is left behind.
    QCOMPARE(folder.names(), QStringList{"scrolly.txt"});
    // The pane still holds the text after the failure, so the user can try again.
    QCOMPARE(f.source().bytes(), "a new text longer than the limit on file sizes");
}

void ScrollyFileTest::vanishedCurrentFolderIsReported()
{
    CurrentTemporaryFolder folder;
    QVERIFY(QDir(folder.path()).mkpath("gone"));
    // The process stays in a folder that is then removed, so a relative name such as scrolly.txt
    // has nowhere to be created.
    QVERIFY(QDir::setCurrent(folder.path("gone")));
    QVERIFY(QDir(folder.path("gone")).removeRecursively());
    WindowFixture f;
    f.source().setBytes("text");
    ClickScrolly(*f.window);
    // Goes back before the checks, since a failing QCOMPARE returns at once and would leave the
    // process in the removed folder.
    QVERIFY(QDir::setCurrent(folder.path()));
    QCOMPARE(f.prompts.messages(), QList{FailureMessage});
    // Empty means that gone was not made again and that nothing was written to its parent instead.
    QVERIFY(folder.names().isEmpty());
    QCOMPARE(f.source().bytes(), "text");
}

QTEST_MAIN(ScrollyFileTest)
#include "ScrollyFileTest.moc"
