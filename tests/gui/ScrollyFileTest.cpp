#include "TestFiles.h"
#include "WindowFixture.h"

#include "ui/SourceFileCommands.h"

#include <QPushButton>

namespace {

void ClickScrolly(MainWindow& window)
{
    QTest::mouseClick(window.scrollyButton(), Qt::LeftButton);
}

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
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void vanishedCurrentFolderIsReported();
};

void ScrollyFileTest::emptyPanesWriteTwoLineEnds()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    ClickScrolly(*f.window);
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
    QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")), QByteArray("\r\nb\r\n"));
}

void ScrollyFileTest::restartLoadsWhatTheButtonWrote()
{
    CurrentTemporaryFolder folder;
    const QByteArray expected("X \xC4\xE0\r\nY\tz\r\n");
    {
        WindowFixture before;
        before.output().setBytes("X \xC4\xE0");
        before.source().setBytes("Y\tz");
        ClickScrolly(*before.window);
    }
    WindowFixture after;
    LoadStartupFiles(after.context(), {});
    QCOMPARE(QByteArray::fromStdString(after.source().bytes()), expected);
    QCOMPARE(QByteArray::fromStdString(after.output().bytes()), expected);
    QVERIFY(after.prompts.messages().isEmpty());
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
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt/inside"), "kept"));
        ClickScrolly(*f.window);
        QCOMPARE(ReadFileBytes(folder.path("scrolly.txt/inside")), QByteArray("kept"));
    } else {
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), "previous\r\n"));
        {
            const FileSizeLimit limit(4);
            ClickScrolly(*f.window);
        }
        QCOMPARE(ReadFileBytes(folder.path("scrolly.txt")), QByteArray("previous\r\n"));
    }
    QCOMPARE(f.prompts.messages(), QList{FailureMessage});
    // No temporary is left behind.
    QCOMPARE(folder.names(), QStringList{"scrolly.txt"});
    QCOMPARE(f.source().bytes(), "a new text longer than the limit on file sizes");
}

void ScrollyFileTest::vanishedCurrentFolderIsReported()
{
    CurrentTemporaryFolder folder;
    QVERIFY(QDir(folder.path()).mkpath("gone"));
    QVERIFY(QDir::setCurrent(folder.path("gone")));
    QVERIFY(QDir(folder.path("gone")).removeRecursively());
    WindowFixture f;
    f.source().setBytes("text");
    ClickScrolly(*f.window);
    QVERIFY(QDir::setCurrent(folder.path()));
    QCOMPARE(f.prompts.messages(), QList{FailureMessage});
    QVERIFY(folder.names().isEmpty());
    QCOMPARE(f.source().bytes(), "text");
}

QTEST_MAIN(ScrollyFileTest)
#include "ScrollyFileTest.moc"
