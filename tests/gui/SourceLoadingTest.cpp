/*
 * Follows a file's bytes into the source pane and on into the output, whichever way the file
 * arrives: by path, at start-up, by a drop or through the open dialog. Loading replaces bytes by
 * the cells' texts, and the output is then worked out from the new source, so the tests check both
 * panes. Failures are read from the scripted prompts, where one message with the path is expected
 * and the panes must stay as they were. Drops are waited for, while the other loads are finished
 * when the call returns.
 */
#include "EditorText.h"
#include "FileDrops.h"
#include "TableFileDialogs.h"
#include "TestFiles.h"
#include "Typing.h"
#include "WindowFixture.h"

#include "ui/CellGrid.h"
#include "ui/SourceFileCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <fcntl.h>
#include <unistd.h>

using CellEdits = QMap<int, QString>;

namespace {

// What the pane shows, read back through the editor.
QByteArray Bytes(const TextPane& pane)
{
    return QByteArray::fromStdString(EditorBytes(pane));
}

// "Текст.txt" in Windows-1251, as a text of that code page may be named: not UTF-8.
const std::string Windows1251Name = "\xD2\xE5\xEA\xF1\xF2.txt";

// The name of a file in the folder, as bytes.
std::string PathBytes(const CurrentTemporaryFolder& folder, const std::string& name)
{
    // Joins bytes and not QStrings, because a name that is not valid UTF-8 would not survive the
    // way through QString.
    return QFile::encodeName(folder.path()).toStdString() + "/" + name;
}

} // namespace

class SourceLoadingTest : public QObject
{
    Q_OBJECT

private slots:
    void loadingTurnsBytesIntoCellTexts_data();
    void loadingTurnsBytesIntoCellTexts();
    void emptyFileRefreshesOnly();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void startUpLoadsTheArgumentThenScrolly_data();
    void startUpLoadsTheArgumentThenScrolly();
    void dropAnywhereLoadsTheFirstFile_data();
    void dropAnywhereLoadsTheFirstFile();
    void droppedFolderIsReported();
    void dragWithoutFilesIsLeftToTheWidgets();
    void namesThatAreNotUtf8Load_data();
    void namesThatAreNotUtf8Load();
    void namesThatAreNotUtf8AreShownReadably();
};

void SourceLoadingTest::loadingTurnsBytesIntoCellTexts_data()
{
    QTest::addColumn<CellEdits>("edits");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");

    // Includes 0x98, which Windows-1251 leaves unassigned, so a detour through Unicode that drops
    // such a byte would show here.
    QTest::newRow("plain preset keeps the bytes")
        << CellEdits{} << QByteArray("Ab\xC0\x98\xFF\r\n!") << QByteArray("Ab\xC0\x98\xFF\r\n!")
        << QByteArray("Ab\xC0\x98\xFF\r\n!");
    // A becomes x, B vanishes and C stays, so ABC gives xC and BA gives x, with the line end
    // between them untouched. The output equals the source because x and C have unchanged entries.
    QTest::newRow("cell 65 typed x, cell 66 emptied")
        << CellEdits{{65, "x"}, {66, ""}} << QByteArray("ABC\r\nBA") << QByteArray("xC\r\nx")
        << QByteArray("xC\r\nx");
    QTest::newRow("a cell of several characters") << CellEdits{{65, "abc"}} << QByteArray("AA")
                                                  << QByteArray("abcabc") << QByteArray("abcabc");
    // The cell's text is stored in Windows-1251: byte 0xC8 is looked up, and the typed Ж goes into
    // the source as the single byte 0xC6.
    QTest::newRow("Cyrillic cell text")
        << CellEdits{{0xC8, QStringLiteral("Ж")}} << QByteArray("\xC8-") << QByteArray("\xC6-")
        << QByteArray("\xC6-");
    // The cells of CR and LF change the output, never the loaded line ends.
    QTest::newRow("cells 13 and 10 changed, CR and LF stay")
        << CellEdits{{13, "Q"}, {10, "W"}} << QByteArray("a\r\nb\nc\r") << QByteArray("a\r\nb\nc\r")
        << QByteArray("aQWbWcQ");
    // A zero byte becomes the text of cell 0, which the output decodes through entries 123,
    // 48 and 125.
    QTest::newRow("zero byte becomes {0}")
        << CellEdits{{'{', "("}, {'0', "o"}, {'}', ")"}} << QByteArray("a\0b", 3)
        << QByteArray("a{0}b") << QByteArray("a(o)b");
    // Loading takes the text from the cell itself, so both zero bytes give Z although the table's
    // entry 0 still reads {0}.
    QTest::newRow("cell 0 typed over")
        << CellEdits{{0, "Z"}} << QByteArray("\0\0", 2) << QByteArray("ZZ") << QByteArray("ZZ");
    QTest::newRow("LF-only file") << CellEdits{} << QByteArray("one\ntwo\n")
                                  << QByteArray("one\ntwo\n") << QByteArray("one\ntwo\n");
    QTest::newRow("lone CRs") << CellEdits{} << QByteArray("a\rb\r") << QByteArray("a\rb\r")
                              << QByteArray("a\rb\r");
}

void SourceLoadingTest::loadingTurnsBytesIntoCellTexts()
{
    QFETCH(CellEdits, edits);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, output);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("text.bin"), file));
    WindowFixture f;
    // The edits come before the load, since the loaded bytes are turned into the texts the cells
    // hold at that moment.
    for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit)
        TypeIntoCell(f.window->cells(), edit.key(), edit.value());
    // Text that is already there shows that a load replaces the source and does not append to it.
    f.source().setBytes("previous text");

    f.loadSourceFile(folder.path("text.bin"));

    QCOMPARE(Bytes(f.source()), source);
    QCOMPARE(Bytes(f.output()), output);
    // Typing into cell 0 never reaches entry 0.
    QCOMPARE(f.window->table().entry(0), "{0}");
    QVERIFY(f.prompts.messages().isEmpty());
}

void SourceLoadingTest::emptyFileRefreshesOnly()
{
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("empty"), QByteArray()));
    WindowFixture f;
    f.source().setBytes("kept");
    // Differs from what the source would give, so the later match with kept proves that the output
    // was worked out again.
    f.output().setBytes("stale output");
    f.loadSourceFile(folder.path("empty"));
    // An empty file does not clear the source pane; it counts neither as new text nor as an error.
    QCOMPARE(Bytes(f.source()), QByteArray("kept"));
    QCOMPARE(Bytes(f.output()), QByteArray("kept"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void SourceLoadingTest::unreadableFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.txt");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("missing, spaces and Cyrillic in the path")
        << QStringLiteral("папка с пробелами/нет такого.txt");
}

void SourceLoadingTest::unreadableFileChangesNothing()
{
    QFETCH(QString, name);
    CurrentTemporaryFolder folder;
    // Makes the path of the folder row exist as a folder. The paths of the other two rows lead
    // nowhere.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("folder/inner")));
    WindowFixture f;
    f.source().setBytes("kept");
    // An output that does not match the source gives away a refresh: after one it would read kept.
    // Unlike an empty file, an unreadable one must not cause it.
    f.output().setBytes("stale output");
    const QString path = folder.path(name);

    f.loadSourceFile(path);

    QCOMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().first, QStringLiteral("error"));
    QCOMPARE(f.prompts.messages().constFirst().second, QStringLiteral("Error reading\n") + path);
    QCOMPARE(Bytes(f.source()), QByteArray("kept"));
    QCOMPARE(Bytes(f.output()), QByteArray("stale output"));
}

// The loaded column lists each text the source pane takes on, in order, so a row with two entries
// expects the argument first and scrolly.txt over it.
void SourceLoadingTest::startUpLoadsTheArgumentThenScrolly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("scrolly"); // "file", "empty", "folder" or "none"
    QTest::addColumn<QList<QByteArray>>("loaded");
    QTest::addColumn<int>("messages");

    const QByteArray a("from the argument");
    const QByteArray s("from scrolly.txt");
    QTest::newRow("argument, then scrolly.txt")
        << QStringList{"arg.txt", "other.txt"} << "file" << QList{a, s} << 0;
    QTest::newRow("argument only") << QStringList{"arg.txt"} << "none" << QList{a} << 0;
    QTest::newRow("scrolly.txt only") << QStringList{} << "file" << QList{s} << 0;
    // Only the missing argument is reported. In the rows below, a scrolly.txt that is missing,
    // empty or a folder brings no message.
    QTest::newRow("missing argument, scrolly.txt still loaded")
        << QStringList{"missing.txt"} << "file" << QList{s} << 1;
    QTest::newRow("empty scrolly.txt is passed over")
        << QStringList{"arg.txt"} << "empty" << QList{a} << 0;
    QTest::newRow("scrolly.txt a folder is passed over")
        << QStringList{"arg.txt"} << "folder" << QList{a} << 0;
    QTest::newRow("neither") << QStringList{} << "none" << QList<QByteArray>{} << 0;
}

void SourceLoadingTest::startUpLoadsTheArgumentThenScrolly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, scrolly);
    QFETCH(QList<QByteArray>, loaded);
    QFETCH(int, messages);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("arg.txt"), "from the argument"));
    // Exists and is readable, so loading a second argument by mistake would add a text to the
    // list.
    QVERIFY(WriteFileBytes(folder.path("other.txt"), "further arguments are ignored"));
    if (scrolly == "file")
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), "from scrolly.txt"));
    else if (scrolly == "empty")
        QVERIFY(WriteFileBytes(folder.path("scrolly.txt"), QByteArray()));
    else if (scrolly == "folder")
        QVERIFY(QDir(folder.path()).mkpath("scrolly.txt/inner"));
    WindowFixture f;
    QList<QByteArray> texts;
    // The second load overwrites the first, so the final text alone could not show that both took
    // place. The connection is made after the window is built and before the start-up load, and so
    // records just what that load does.
    QObject::connect(&f.source(), &TextPane::textReplaced, &f.source(),
                     [&] { texts.append(Bytes(f.source())); });

    // The names are relative and are found through the current folder, which is the temporary one.
    LoadStartupFiles(f.context(), {arguments.cbegin(), arguments.cend()});

    QCOMPARE(texts, loaded);
    // The output follows the last load, and stays empty when nothing was loaded.
    QCOMPARE(Bytes(f.output()), loaded.isEmpty() ? QByteArray() : loaded.constLast());
    QCOMPARE(f.prompts.messages().size(), messages);
    // The path is reported as it was given, without the folder in front.
    if (messages > 0)
        QCOMPARE(f.prompts.messages().constFirst().second,
                 QStringLiteral("Error reading\nmissing.txt"));
}

void SourceLoadingTest::dropAnywhereLoadsTheFirstFile_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("source pane") << "source";
    QTest::newRow("output pane") << "output";
    QTest::newRow("a cell") << "cell";
    QTest::newRow("substitution field") << "field";
    QTest::newRow("Scrolly.txt button") << "button";
    QTest::newRow("slider") << "slider";
}

void SourceLoadingTest::dropAnywhereLoadsTheFirstFile()
{
    QFETCH(QString, place);
    CurrentTemporaryFolder folder;
    QVERIFY(WriteFileBytes(folder.path("first.txt"), "first\r\n"));
    QVERIFY(WriteFileBytes(folder.path("second.txt"), "second"));
    QVERIFY(WriteFileBytes(folder.path("third.txt"), "third"));
    WindowFixture f;
    MainWindow& w = *f.window;
    const QMap<QString, QWidget*> widgets{
        {"source", w.sourcePane()},    {"output", w.outputPane()},
        {"cell", w.cells().cell(65)},  {"field", w.substitutionField()},
        {"button", w.scrollyButton()}, {"slider", w.widthSlider()},
    };
    QWidget* widget = widgets.value(place);
    // The drop goes to whatever lies under the widget's centre, as with a real pointer. For a pane
    // this may be an inner child and not the pane itself, so the point is mapped to the window,
    // looked up there and mapped back for the child.
    const QPoint point = widget->mapTo(&w, widget->rect().center());
    QWidget* under = w.childAt(point);
    QVERIFY(under != nullptr);

    QVERIFY(
        DropFiles(*under, under->mapFrom(&w, point),
                  {folder.path("first.txt"), folder.path("second.txt"), folder.path("third.txt")}));

    // Waits, since the load may follow after the drop has been handled. Loading the second or
    // third file as well would replace this text.
    QTRY_COMPARE(Bytes(f.source()), QByteArray("first\r\n"));
    QCOMPARE(Bytes(f.output()), QByteArray("first\r\n"));
    // A drop onto a field inserts no text of its own.
    QCOMPARE(w.cells().cell(65)->text(), QStringLiteral("A"));
    QCOMPARE(w.substitutionField()->text(), QStringLiteral("podst"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void SourceLoadingTest::droppedFolderIsReported()
{
    CurrentTemporaryFolder folder;
    QVERIFY(QDir(folder.path()).mkpath("dropped"));
    WindowFixture f;
    f.source().setBytes("kept");
    // A scroll area receives drops on its viewport, so the event is sent there and not to the
    // pane.
    QVERIFY(DropFiles(*f.source().viewport(), QPoint(10, 10), {folder.path("dropped")}));
    QTRY_COMPARE(f.prompts.messages().size(), 1);
    QCOMPARE(f.prompts.messages().constFirst().second,
             QStringLiteral("Error reading\n") + folder.path("dropped"));
    QCOMPARE(Bytes(f.source()), QByteArray("kept"));
}

void SourceLoadingTest::dragWithoutFilesIsLeftToTheWidgets()
{
    WindowFixture f;
    QMimeData mime;
    // A web address is not a local file, so this drag counts as one without files. The plain text
    // beside it is what a line edit can accept.
    mime.setUrls({QUrl(QStringLiteral("https://example.org/page.txt"))});
    mime.setText(QStringLiteral("plain text"));
    QDragEnterEvent onWindow(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &onWindow);
    QVERIFY(!onWindow.isAccepted());
    // The cell takes the text as a line edit does.
    QDragEnterEvent onCell(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window->cells().cell(65), &onCell);
    // The same data that the window turned down is accepted here, so the handling of dropped files
    // does not take ordinary text drags away from the fields.
    QVERIFY(onCell.isAccepted());
}

void SourceLoadingTest::namesThatAreNotUtf8Load_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("command line") << "command line";
    QTest::newRow("dropped") << "dropped";
    // Qt's dialog does not list the file; the name is typed as the program shows it.
    QTest::newRow("open dialog") << "open dialog";
}

void SourceLoadingTest::namesThatAreNotUtf8Load()
{
    QFETCH(QString, way);
    CurrentTemporaryFolder folder;
    const std::string path = PathBytes(folder, Windows1251Name);
    {
        // Uses the system call because the name has to reach the disk byte for byte. Ten is the
        // length of the text with its CR LF, and the file is closed before the program reads it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "the text\r\n", 10) == 10 && ::close(fd) == 0);
    }
    WindowFixture f;
    if (way == "dropped") {
        // As a file manager offers it: the name's bytes percent-encoded.
        QMimeData mime;
        // The list is set as raw bytes, so that the name arrives as %D2%E5 and so on. Slashes are
        // exempt from the encoding to keep the path's parts separate.
        mime.setData(QStringLiteral("text/uri-list"),
                     "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
        QVERIFY(Drop(*f.source().viewport(), QPoint(10, 10), mime));
    } else if (way == "open dialog") {
        // The answer is a proper Unicode path, whose UTF-8 bytes name no file in this folder. The
        // load succeeds only if the program gets from the shown name back to the Windows-1251
        // bytes.
        ChooseAnswering(f, MenuItem::OpenText, ScriptedPrompts::Question::OpenTextPath,
                        folder.path(QStringLiteral("Текст.txt")));
    } else {
        LoadStartupFiles(f.context(), {FilePath(path)});
    }
    // The wait is for the dropped row; the other ways have already loaded the text.
    QTRY_COMPARE(Bytes(f.source()), QByteArray("the text\r\n"));
    QVERIFY(f.prompts.messages().isEmpty());
}

void SourceLoadingTest::namesThatAreNotUtf8AreShownReadably()
{
    CurrentTemporaryFolder folder;
    WindowFixture f;
    // Neither file exists, so both loads fail and their messages show how each name is displayed.
    // In the first, 0xD2 would start a two-byte UTF-8 character, but 0xE5 cannot continue it, so
    // the name is not UTF-8.
    f.loadSourceFile(FilePath(PathBytes(folder, Windows1251Name)));
    f.loadSourceFile(FilePath(PathBytes(folder, "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82.txt")));
    // The first name read as Windows-1251, the second, in UTF-8, as itself: both "Текст.txt".
    const QPair<QString, QString> missing{QStringLiteral("error"),
                                          QStringLiteral("Error reading\n") +
                                              folder.path(QStringLiteral("Текст.txt"))};
    QCOMPARE(f.prompts.messages(), QList({missing, missing}));
}

QTEST_MAIN(SourceLoadingTest)
#include "SourceLoadingTest.moc"
