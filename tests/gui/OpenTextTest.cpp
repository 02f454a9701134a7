/*
 * Checks how a text file gets into the source control and how the Reread command loads it again. A
 * file's bytes pass through the cells on loading, and the resulting source is decoded through the
 * table into the output, so the tests change cells, load, and compare both. Scripted prompts stand
 * in for the user: answers are queued before a command runs and its messages are read afterwards.
 * Reread uses the last file that loaded successfully, so the order of loads matters.
 */
#include "FileDrops.h"
#include "MenuCommand.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "table/Decoding.h"
#include "ui/CellGrid.h"
#include "ui/SourceFileCommands.h"

#include <QSlider>

using Question = ScriptedPrompts::Question;

namespace {

// A zero byte, a byte whose cell the tests change, a line end that stays itself.
const QByteArray FileBytes("a\0b\r\n", 5);

// The answer is queued first because the command asks for the path while it runs. An empty path
// acts as a cancelled dialog. A failed check here only returns to the calling test, which then
// goes on.
void OpenText(WindowFixture& f, const QString& path)
{
    f.prompts.answer(Question::OpenTextPath, path);
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::OpenText));
    QVERIFY(f.prompts.allAnswered());
}

std::string Decoded(const WindowFixture& f)
{
    return DecodeAndWrap(f.source().bytes(), f.window->table(), 0);
}

} // namespace

class OpenTextTest : public QObject
{
    Q_OBJECT

private slots:
    void openTextLoadsThroughTheCells();
    void aCancelledDialogChangesNothing();
    void rereadLoadsTheLastFileThroughTheCellsAsTheyAreNow_data();
    void rereadLoadsTheLastFileThroughTheCellsAsTheyAreNow();
    void rereadBeforeAnyFileDoesNothing();
    void aFileThatFailedToLoadIsNotTheLastFile();
    void rereadOfARemovedFileIsReported();
};

void OpenTextTest::openTextLoadsThroughTheCells()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("text.txt"), FileBytes));
    WindowFixture f;
    // The cells are changed before the file is opened because they are applied while it loads.
    TypeIntoCell(f.window->cells(), 'a', QStringLiteral("Ж"));
    TypeIntoCell(f.window->cells(), 0, QStringLiteral("<0>"));
    TypeIntoCell(f.window->cells(), '\r', QStringLiteral("x"));
    OpenText(f, folder.path("text.txt"));
    // Each byte becomes its cell's text, cell 0 for the zero byte; CR and LF stay themselves.
    QCOMPARE(f.source().bytes(), "\xC6<0>b\r\n");
    QCOMPARE(f.output().bytes(), Decoded(f));
    // CR stayed itself in the source, but its table entry is x, so decoding turns it into x.
    // Spelling the bytes out catches an error that the window and Decoded would share.
    QCOMPARE(f.output().bytes(), "\xC6<0>bx\n");
    QVERIFY(f.prompts.messages().isEmpty());
    QVERIFY(f.prompts.unexpected().isEmpty());
}

void OpenTextTest::aCancelledDialogChangesNothing()
{
    WindowFixture f;
    f.source().setBytes("kept");
    OpenText(f, QString());
    QCOMPARE(f.source().bytes(), "kept");
    QVERIFY(f.output().bytes().empty());
    QVERIFY(f.prompts.messages().isEmpty());
    // Nothing was loaded: there is nothing to read again.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Reread));
    QCOMPARE(f.source().bytes(), "kept");
}

// Each of these four ways of loading has to make its file the one Reread uses.
void OpenTextTest::rereadLoadsTheLastFileThroughTheCellsAsTheyAreNow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("opened with Открыть текст...") << "open";
    QTest::newRow("dropped") << "drop";
    QTest::newRow("named on the command line") << "argument";
    QTest::newRow("scrolly.txt at start") << "scrolly";
}

void OpenTextTest::rereadLoadsTheLastFileThroughTheCellsAsTheyAreNow()
{
    QFETCH(QString, how);
    CurrentTemporaryFolder folder;
    // The scrolly row passes no path to LoadStartupFiles, so its file is found by name alone.
    const QString path = folder.path(how == QLatin1String("scrolly") ? "scrolly.txt" : "t.txt");
    QVERIFY(WriteFileBytes(path, FileBytes));
    WindowFixture f;
    if (how == QLatin1String("open")) {
        OpenText(f, path);
    } else if (how == QLatin1String("drop")) {
        QVERIFY(DropFiles(*f.source().viewport(), QPoint(10, 10), {path}));
        // The drop may be handled after DropFiles returns, so the comparison is repeated while
        // events run, up to a time limit.
        QTRY_COMPARE(f.source().bytes(), "a{0}b\r\n");
    } else {
        LoadStartupFiles(f.context(), how == QLatin1String("argument") ? std::vector<FilePath>{path}
                                                                       : std::vector<FilePath>{});
    }
    QCOMPARE(f.source().bytes(), "a{0}b\r\n");

    // The cells that apply on loading change; the table does not follow cell 0.
    TypeIntoCell(f.window->cells(), 0, QStringLiteral("@"));
    TypeIntoCell(f.window->cells(), 'b', QStringLiteral("Б"));
    // The added b shows that the file is read again: a, 0, b, CR, LF, b gives a, @, C1, CR, LF,
    // C1, where C1 is Б in Windows-1251.
    QVERIFY(WriteFileBytes(path, FileBytes + "b"));
    // With the focus on the slider, the reload cannot depend on the source control having it.
    f.window->widthSlider()->setFocus();
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Reread));
    QCOMPARE(f.source().bytes(), "a@\xC1\r\n\xC1");
    QCOMPARE(f.output().bytes(), Decoded(f));
    QVERIFY(f.prompts.messages().isEmpty());
    QVERIFY(f.prompts.unexpected().isEmpty());
}

void OpenTextTest::rereadBeforeAnyFileDoesNothing()
{
    WindowFixture f;
    f.source().setBytes("typed");
    // True means only that the item was found and triggered, not that a file was loaded.
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Reread));
    QCOMPARE(f.source().bytes(), "typed");
    QVERIFY(f.output().bytes().empty());
    QVERIFY(f.prompts.messages().isEmpty());
    QVERIFY(f.prompts.unexpected().isEmpty());
}

void OpenTextTest::aFileThatFailedToLoadIsNotTheLastFile()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("good.txt"), "good"));
    WindowFixture f;
    OpenText(f, folder.path("good.txt"));
    OpenText(f, folder.path("missing.txt"));
    // Checked first, as constFirst() must not be called on an empty list.
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().second,
             QStringLiteral("Error reading\n") + folder.path("missing.txt"));
    // Drops the expected error, so the last check sees only messages from Reread.
    f.prompts.clearMessages();
    // New contents tell a fresh read of good.txt from text that was simply left in place.
    QVERIFY(WriteFileBytes(folder.path("good.txt"), "better"));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Reread));
    QCOMPARE(f.source().bytes(), "better");
    QVERIFY(f.prompts.messages().isEmpty());
}

void OpenTextTest::rereadOfARemovedFileIsReported()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("gone.txt"), "text"));
    WindowFixture f;
    OpenText(f, folder.path("gone.txt"));
    QVERIFY(QFile::remove(folder.path("gone.txt")));
    QVERIFY(ChooseMenuCommand(*f.window, MenuItem::Reread));
    // The failed reread keeps the loaded text, and its message names the remembered path.
    QCOMPARE(f.source().bytes(), "text");
    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().second,
             QStringLiteral("Error reading\n") + folder.path("gone.txt"));
}

QTEST_MAIN(OpenTextTest)
#include "OpenTextTest.moc"
